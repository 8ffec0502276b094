// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// The game's scoped enums by name in a failure's message, where GoogleTest
// would show their bytes. Each lies in its enum's namespace, where
// GoogleTest looks for it; a new enumerator without a name here is a
// compiler warning.
#pragma once

#include <ostream>

#include "menus/valikko.h"
#include "platform/machine/backend.h"
#include "platform/platform.h"
#include "texts/texts.h"

namespace testing_support {

template <typename Enum>
void printNamed(std::ostream* os, const char* type, Enum value, const char* name) {
    if (name) *os << type << "::" << name;
    else *os << type << "(" << static_cast<int>(value) << ")";
}

}  // namespace testing_support

inline void PrintTo(MenuChoice choice, std::ostream* os) {
    const char* name = nullptr;
    switch (choice) {
        case MenuChoice::Jatka: name = "Jatka"; break;
        case MenuChoice::UusiPeli: name = "UusiPeli"; break;
        case MenuChoice::Vaikeusaste: name = "Vaikeusaste"; break;
        case MenuChoice::Ennatykset: name = "Ennatykset"; break;
        case MenuChoice::Asetukset: name = "Asetukset"; break;
        case MenuChoice::Kuoret: name = "Kuoret"; break;
        case MenuChoice::Lopeta: name = "Lopeta"; break;
        case MenuChoice::Esc: name = "Esc"; break;
    }
    testing_support::printNamed(os, "MenuChoice", choice, name);
}

namespace platform {

inline void PrintTo(KeyUse use, std::ostream* os) {
    const char* name = nullptr;
    switch (use) {
        case KeyUse::Menus: name = "Menus"; break;
        case KeyUse::Steering: name = "Steering"; break;
        case KeyUse::Typing: name = "Typing"; break;
    }
    testing_support::printNamed(os, "KeyUse", use, name);
}

inline void PrintTo(Wait wait, std::ostream* os) {
    const char* name = nullptr;
    switch (wait) {
        case Wait::Tick: name = "Tick"; break;
        case Wait::Retrace: name = "Retrace"; break;
        case Wait::Key: name = "Key"; break;
    }
    testing_support::printNamed(os, "Wait", wait, name);
}

inline void PrintTo(Pump pump, std::ostream* os) {
    const char* name = nullptr;
    switch (pump) {
        case Pump::ForKeys: name = "ForKeys"; break;
        case Pump::CatchingUp: name = "CatchingUp"; break;
    }
    testing_support::printNamed(os, "Pump", pump, name);
}

}  // namespace platform

namespace texts {

inline void PrintTo(Language language, std::ostream* os) {
    const char* name = nullptr;
    switch (language) {
        case Language::Finnish: name = "Finnish"; break;
        case Language::English: name = "English"; break;
    }
    testing_support::printNamed(os, "Language", language, name);
}

}  // namespace texts
