// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// Which parts of a frame changed: what the video must show again.
#pragma once

#include <vector>

#include "platform/machine/backend.h"

namespace platform::machine {

constexpr Rect kWholeFrame{0, 0, kWidth, kHeight};

// The changed pixels of `after` against `before` (both kFrameBytes), as
// bands of consecutive changed rows, each as wide as the changes in it.
// Empty when the frames are the same.
std::vector<Rect> changedRects(const std::uint8_t* before, const std::uint8_t* after);

}  // namespace platform::machine
