// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The key readers and the eat beep.
#pragma once

#include "platform/keycodes.h"

// The key codes the screens test, from the machine's key table (the arrows'
// codes are the directions of game/kiru.h).
using platform::key::kBackspace;
using platform::key::kEnter;
using platform::key::kEsc;
using platform::key::kF1;
using platform::key::kF12;
using platform::key::kPageDown;
using platform::key::kPageUp;

// Drops the keys typed ahead, then waits for a key and returns its code: the
// character, or the scan code of an extended key.
int nappis();
// Waits for the next key without dropping any first.
int nappis2();

// The eat beep starts at 1000 Hz when sounds is on; the game loop ends it.
void eatBeep();
void soundOff();
