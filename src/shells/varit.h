// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The colour-scheme files, one per shell: the five interface colours.
#pragma once

void lataapaletti(const char* shellName);
void tallennapaletti(const char* schemeFileName);
