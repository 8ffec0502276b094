// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The title picture and the end screen.
#pragma once

void alkukuva();
void loppuTXT();
