// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "cli/options.h"

#include <string>

#include "cli/version.h"

namespace cli {
namespace {

// Turns argv into options and operands for a program described by a Program table. The walk looks
// each option up by its exact name and stops at --help, --version or the first fault, leaving an
// exit status in the result; operands are counted only once the walk is over. A caller must look
// at exitStatus before it uses the arguments. Names and values are kept as views into argv, so
// argv's strings must outlive the result.
bool wholeNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

const Option* find(const Program& program, std::string_view name) {
    for (const Option& option : program.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

int printVersion(const Program& program, std::FILE* out) {
    // A string_view need not end in a null byte, so its length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(out, "%.*s %.*s\n%.*s\n", static_cast<int>(program.name.size()), program.name.data(),
                 static_cast<int>(version().size()), version().data(), static_cast<int>(copyright().size()),
                 copyright().data());
    return 0;
}

}  // namespace

bool Arguments::has(std::string_view name) const { return value(name).has_value(); }

// Walks the whole list instead of stopping at the first match, so the last value stays. An option
// given without a value yields an empty view, which is not nullopt; has() relies on that
// difference.
std::optional<std::string_view> Arguments::value(std::string_view name) const {
    std::optional<std::string_view> found;
    for (const auto& [option, value] : options) {
        if (option == name) found = value;
    }
    return found;
}

Parsed parse(const Program& program, int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    Parsed parsed;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            parsed.arguments.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            std::fwrite(program.help.data(), 1, program.help.size(), out);
            parsed.exitStatus = 0;
            return parsed;
        }
        if (argument == "--version") {
            parsed.exitStatus = printVersion(program, out);
            return parsed;
        }
        const std::size_t equals = argument.find('=');
        // Without '=' equals is npos and substr keeps the whole argument; '--lang=en' gives
        // '--lang'.
        const std::string_view name = argument.substr(0, equals);
        const Option* option = find(program, name);
        if (option == nullptr) {
            parsed.exitStatus = usageError(program, "unknown option '" + std::string(name) + "'", err);
            return parsed;
        }
        // '--watch 3' uses up both arguments, while in '--watch game.txt' the second word is left
        // for the next turn of the loop, an operand. After '=' the text is taken unchecked.
        if (option->numberMayFollow) {
            if (equals != std::string_view::npos) {
                parsed.arguments.options.emplace_back(name, argument.substr(equals + 1));
            } else if (i + 1 < argc && wholeNumber(argv[i + 1])) {
                parsed.arguments.options.emplace_back(name, argv[++i]);
            } else {
                parsed.arguments.options.emplace_back(name, std::string_view());
            }
        } else if (!option->takesValue) {
            if (equals != std::string_view::npos) {
                parsed.exitStatus = usageError(program, "option '" + std::string(name) + "' takes no value", err);
                return parsed;
            }
            parsed.arguments.options.emplace_back(name, std::string_view());
        } else if (equals != std::string_view::npos) {
            parsed.arguments.options.emplace_back(name, argument.substr(equals + 1));
        } else if (i + 1 < argc) {
            // Whatever comes next is the value, even if it starts with a dash.
            parsed.arguments.options.emplace_back(name, argv[++i]);
        } else {
            parsed.exitStatus = usageError(program, "option '" + std::string(name) + "' needs a value", err);
            return parsed;
        }
    }
    const std::size_t wanted = program.operand.empty() ? 0 : 1;
    // An operand with mostOperands 3 allows 1 to 3 words; no operand but an optional one allows 0
    // or 1.
    const std::size_t most = (program.operand.empty() ? 0 : program.mostOperands) +
                             (program.optionalOperand.empty() ? 0 : 1);
    if (parsed.arguments.operands.size() > most) {
        parsed.exitStatus = usageError(
            program, "unexpected argument '" + std::string(parsed.arguments.operands[most]) + "'", err);
    } else if (parsed.arguments.operands.size() < wanted) {
        parsed.exitStatus = usageError(program, "missing " + std::string(program.operand), err);
    }
    return parsed;
}

int usageError(const Program& program, std::string_view message, std::FILE* err) {
    std::fprintf(err, "%.*s: %.*s\nTry '%.*s --help' for more information.\n", static_cast<int>(program.name.size()),
                 program.name.data(), static_cast<int>(message.size()), message.data(),
                 static_cast<int>(program.name.size()), program.name.data());
    return 2;
}

}  // namespace cli
