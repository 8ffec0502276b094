// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/platform.h"

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

void report(const std::string& name, int error) {
    std::fprintf(stderr, "dodiruda: %s was not saved: %s\n", name.c_str(), std::strerror(error));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path name finally leads to through its symbolic links; a link to
// nothing leads to where the file is to be made. Nothing for links that go
// round in a loop or cannot be read.
std::optional<std::string> whereItLeads(std::string path) {
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) >= sizeof target) {
            errno = ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string link(target, static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : directoryOf(path) + link;
    }
    errno = ELOOP;
    return std::nullopt;
}

// So that the rename itself survives a power cut.
void syncDirectoryOf(const std::string& path) {
    const std::string directory = directoryOf(path);
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The file rewritten through itself: room for the new content is taken
// first, so that a full disk stops the write before the old content is
// touched. Returns 0 or the error.
int writeInPlace(const std::string& path, std::string_view bytes, off_t oldSize) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    if (static_cast<off_t>(bytes.size()) > oldSize) {
        error = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (error == EOPNOTSUPP || error == EINVAL) error = 0;
    }
    if (error == 0 &&
        (!writeAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Writes bytes to the temporary file and renames it over path. Returns 0 or
// the error; refused tells that no temporary file could be made there for
// want of the right, or because something that cannot be removed holds its name.
int writeBeside(const std::string& path, std::string_view bytes, const struct stat* old, bool& refused) {
    const std::string temporary = path + ".tmp";
    // A leftover of a killed run, or anything else put there: removed, so
    // that the file below is a new one of our own.
    ::unlink(temporary.c_str());
    // Read-write for owner and group, read for others, as the umask allows.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
    if (fd < 0) {
        refused = errno == EACCES || errno == EPERM || errno == EEXIST;
        return errno;
    }
    if (old != nullptr) {
        // The replacement keeps the owner (where that may be given) and the
        // permissions the player gave the file.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
        }
        ::fchmod(fd, old->st_mode & 0777);
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return error;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    syncDirectoryOf(path);
    return 0;
}

}  // namespace

bool mayWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool replaceFile(const std::string& name, std::string_view bytes) {
    // Links that lead round in a loop lead nowhere: the file takes the
    // first link's place.
    const std::string path = whereItLeads(name).value_or(name);
    struct stat old;
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !mayWrite(path)) {
        report(name, errno);
        return false;
    }
    bool refused = false;
    int error = writeBeside(path, bytes, exists ? &old : nullptr, refused);
    if (refused && exists && S_ISREG(old.st_mode)) error = writeInPlace(path, bytes, old.st_size);
    if (error != 0) {
        report(name, error);
        return false;
    }
    platform::fileWritten();
    return true;
}
