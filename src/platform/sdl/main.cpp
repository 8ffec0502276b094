#include "mainloop/main.h"
#include "platform/sdl/machine.h"

int main() {
    if (!sdl::startMachine()) return 1;
    const int status = dodirudaMain();
    sdl::stopMachine();
    return status;
}
