// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "settings/settings.h"

// Keeps the two settings as globals; a reset takes the defaults, and a restore passes each stored
// value through storedSetting, so a stored 2 becomes the default 1.
int sounds = kSoundsDefault;
int menuscroll = kMenuscrollDefault;

int storedSetting(int value, int fallback) { return value == 0 || value == 1 ? value : fallback; }

void resetSettings() {
    sounds = kSoundsDefault;
    menuscroll = kMenuscrollDefault;
}

void restoreSettings(int storedSounds, int storedMenuscroll) {
    sounds = storedSetting(storedSounds, kSoundsDefault);
    menuscroll = storedSetting(storedMenuscroll, kMenuscrollDefault);
}
