// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The player's two settings, kept in one place: the score file stores them,
// the settings screen switches them, the eat beep and every sliding screen
// follow them.
#pragma once

// 1 when sound effects are on, 0 when off.
extern int sounds;
// 1 when screens slide in and out, 0 when they appear and vanish at once.
extern int menuscroll;

// What a run starts with, and what a score file without settings gives.
constexpr int kSoundsDefault = 1;
constexpr int kMenuscrollDefault = 1;

// Both settings as a run starts.
void resetSettings();
// Both settings from the values the score file holds: 0 and 1 stand for
// themselves, any other value (an edited file) gives the default.
void restoreSettings(int storedSounds, int storedMenuscroll);
// A setting as the score file stores it: 0 or 1, anything else the fallback.
int storedSetting(int value, int fallback);
