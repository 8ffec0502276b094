// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "settings/settings.h"

int sounds = kSoundsDefault;
int menuscroll = kMenuscrollDefault;

namespace {

int stored(int value, int fallback) { return value == 0 || value == 1 ? value : fallback; }

}  // namespace

void resetSettings() {
    sounds = kSoundsDefault;
    menuscroll = kMenuscrollDefault;
}

void restoreSettings(int storedSounds, int storedMenuscroll) {
    sounds = stored(storedSounds, kSoundsDefault);
    menuscroll = stored(storedMenuscroll, kMenuscrollDefault);
}
