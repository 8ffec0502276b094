// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "net/judge_replays.h"

namespace net {

// Until the game's verifier is part of the build, no replay is taken as
// proof: every entry is judged as one without a replay.
std::optional<std::vector<CheckedReplay>> checkReplays(const std::string&) { return std::vector<CheckedReplay>{}; }

}  // namespace net
