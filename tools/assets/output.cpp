// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "output.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace art {
namespace {

// Puts finished byte buffers into a folder under a given name. putFile asks nameTaken whether the
// name is free, unless it may replace, and then hands the bytes to writeWhole, which fills a
// temporary file and renames it to the target. Causes of failure come back as error codes.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool nameTaken(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a link that points nowhere still takes the
    // name.
    if (std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec))) return true;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (sameName(it->path().filename().string(), name)) return true;
    }
    return false;
}

std::error_code writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path temporary = path;
    // The process id keeps two runs at once from sharing a temporary file.
    temporary += ".tmp" + std::to_string(::getpid());
    {
        // Cleared so that an old value is not reported as the cause below.
        errno = 0;
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes now, so that a full disk shows in the stream's state before
        // the rename.
        file.flush();
        if (!file) {
            // The stream keeps no cause of its own; the system call that failed left it in errno.
            const std::error_code cause(errno != 0 ? errno : EIO, std::generic_category());
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return cause;
        }
    }
    std::error_code cause;
    std::filesystem::rename(temporary, path, cause);
    if (cause) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    return cause;
}

Outcome putFile(const std::filesystem::path& dir, std::string_view name, const std::vector<std::uint8_t>& bytes,
                bool replace, std::error_code& error) {
    if (!replace && nameTaken(dir, name)) return Outcome::kKept;
    error = writeWhole(dir / name, bytes);
    return error ? Outcome::kFailed : Outcome::kWritten;
}

}  // namespace art
