// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "platform/sdl/frame_trace.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <charconv>

namespace sdl {
namespace {

// The longest line: 19 digits and a newline.
constexpr std::size_t kLineBytes = 20;

}  // namespace

bool FrameTrace::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd_ >= 0;
}

void FrameTrace::record(std::int64_t ns) {
    if (fd_ < 0) return;
    if (map_ == nullptr) {
        if (ftruncate(fd_, static_cast<off_t>(kCapacity)) != 0) return;
        void* map = mmap(nullptr, kCapacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (map == MAP_FAILED) return;
        map_ = static_cast<char*>(map);
    }
    if (used_ + kLineBytes > kCapacity) return;
    char* at = map_ + used_;
    const std::to_chars_result written = std::to_chars(at, at + kLineBytes - 1, ns);
    *written.ptr = '\n';
    used_ += static_cast<std::size_t>(written.ptr + 1 - at);
}

void FrameTrace::close() {
    if (map_ != nullptr) {
        munmap(map_, kCapacity);
        map_ = nullptr;
        // Should the cut fail, zeros follow the lines, and a reader stops at the first.
        const int cut = ftruncate(fd_, static_cast<off_t>(used_));
        static_cast<void>(cut);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    used_ = 0;
}

}  // namespace sdl
