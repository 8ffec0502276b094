// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

// DODIRUDA_TRACE=FILE, for the window benchmarks: each shown frame's
// monotonic time in nanoseconds, a line each, from which the report reads
// the start-up time and the game's step timing while the game runs. The
// lines are written into a shared mapping of the file, so that a frame
// costs no system call: a write per frame would weigh more in the figures
// than some frames do. The file stays empty until the first frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sdl {

class FrameTrace {
public:
    // Room for about 60 hours of frames at 50 a second.
    static constexpr std::size_t kCapacity = 64u << 20;

    bool open(const std::string& path);
    void record(std::int64_t ns);
    // Cuts the file to the lines written.
    void close();

private:
    int fd_ = -1;
    char* map_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace sdl
