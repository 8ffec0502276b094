// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The command line every Dodiruda program reads the same way: --help and
// --version on standard output with status 0, an unknown option named on
// standard error with status 2.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

struct Option {
    std::string_view name;  // with its dashes: "--epoch"
    bool takesValue = false;
    // A value that may be left out: only a whole number in the next argument is taken.
    bool numberMayFollow = false;
};

struct Program {
    std::string_view name;
    std::string_view help;  // all that --help prints, the usage lines first
    std::span<const Option> options;
    std::string_view operand;      // the operand it needs ("SCRIPT"), or empty for none
    std::size_t mostOperands = 1;  // where it takes more: a command and its words
    // One more operand it takes where it is given ("URL"), or empty for none.
    std::string_view optionalOperand = {};
};

struct Arguments {
    std::vector<std::pair<std::string_view, std::string_view>> options;  // name and value, as given
    std::vector<std::string_view> operands;

    bool has(std::string_view name) const;
    // The value given last, since a later option overrides an earlier one.
    std::optional<std::string_view> value(std::string_view name) const;
};

struct Parsed {
    Arguments arguments;
    // Set when the program ends here: after --help or --version, or after
    // a wrong command line.
    std::optional<int> exitStatus;
};

// An option takes its value as the next argument or after "=". "--" ends
// the options; a lone "-" is an operand. A missing operand, or one too
// many, is a wrong command line too.
Parsed parse(const Program& program, int argc, const char* const* argv, std::FILE* out = stdout,
             std::FILE* err = stderr);

// Names the fault of a command line on err, with a pointer to --help, and
// gives the status 2 the program ends with.
int usageError(const Program& program, std::string_view message, std::FILE* err = stderr);

}  // namespace cli
