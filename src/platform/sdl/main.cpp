#include <cstdio>
#include <string_view>

#include "frame/main.h"
#include "platform/sdl/machine.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--lang") continue;
        const char* name = i + 1 < argc ? argv[++i] : nullptr;
        const auto language = name ? texts::languageNamed(name) : std::nullopt;
        if (!language) {
            if (name) std::fprintf(stderr, "dodiruda: unknown language '%s' (known: %s)\n", name, texts::languageNames());
            else std::fprintf(stderr, "dodiruda: --lang needs a language (%s)\n", texts::languageNames());
            return 2;
        }
        texts::setLanguage(*language);
    }
    if (!sdl::startMachine()) return 1;
    const int status = dodirudaMain();
    sdl::stopMachine();
    return status;
}
