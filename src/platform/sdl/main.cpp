#include <string_view>

#include "mainloop/main.h"
#include "platform/sdl/machine.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != "--lang") continue;
        if (!texts::chooseLanguage("dodiruda", i + 1 < argc ? argv[++i] : nullptr)) return 2;
    }
    if (!sdl::startMachine()) return 1;
    const int status = dodirudaMain();
    sdl::stopMachine();
    return status;
}
