// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The whole life of the program: start-up, the main loop that runs the main
// menu's choices, and the orderly end. Returns the exit status.
#pragma once

int dodirudaMain();
