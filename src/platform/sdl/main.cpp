#include "cli/programs.h"
#include "frame/main.h"
#include "platform/sdl/machine.h"

int main(int argc, char** argv) {
    const cli::Parsed parsed = cli::parse(cli::game(), argc, argv);
    if (parsed.exitStatus) return *parsed.exitStatus;
    if (!sdl::startMachine()) return 1;
    const int status = dodirudaMain();
    sdl::stopMachine();
    return status;
}
