// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "timing/keys.h"

#include "platform/platform.h"
#include "settings/settings.h"

// Key reading and the beep over the platform layer: an extended key arrives as 0 and then its scan
// code, so 0 calls for a second read.
int nappis2() {
    const int code = platform::readKey();
    return code != 0 ? code : platform::readKey();
}

int nappis() {
    while (platform::keyWaiting()) platform::readKey();
    return nappis2();
}

void eatBeep() {
    if (sounds == 1) platform::sound(1000);
}

void soundOff() { platform::sound(0); }
