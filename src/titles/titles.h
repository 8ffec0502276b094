// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The title picture and the end screen.
#pragma once

// The English edition's title picture, asking for a key in English. It is a
// PCX picture named .pcc, as PC Paintbrush named its cut-outs, because the
// shell catalogue lists every .pcx of the folder and this is no shell.
constexpr const char* kEnglishTitlePicture = "alkukuva-en.pcc";

// Shows the title picture until a key: in the English edition its English
// picture where the folder has one, else alkukuva.pcx.
void alkukuva();
void loppuTXT();
