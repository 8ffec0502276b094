// SPDX-FileCopyrightText: 2026 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "files/lock.h"
#include "platform/platform.h"

namespace {

// As many links in a row as the system itself follows.
constexpr int kMaxLinks = 40;

void report(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "dodiruda: %s was not saved: %s\n", name.c_str(), why.c_str());
}

void report(const std::string& name, int error) { report(name, std::strerror(error)); }

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name of a user, or the number where the user has no name.
std::string userName(uid_t uid) {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) return found->pw_name;
    return std::to_string(uid);
}

// The path name finally leads to through its symbolic links; a link to
// nothing leads to where the file is to be made. Nothing for links that go
// round in a loop or cannot be read. A link is followed only when it is the
// player's or root's: in a folder others may write, a link of theirs could
// lead anywhere the player may write. Each link is judged as opened, never
// by a look before. A link of another is refused with refusal set.
std::optional<std::string> whereItLeads(std::string path, std::string& refusal) {
    for (int links = 0; links < kMaxLinks; ++links) {
        const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return path;
        struct stat status;
        if (::fstat(fd, &status) != 0 || !S_ISLNK(status.st_mode)) {
            ::close(fd);
            return path;
        }
        if (status.st_uid != ::geteuid() && status.st_uid != 0) {
            ::close(fd);
            refusal = "it is a link of " + userName(status.st_uid) + "'s, which the game does not follow";
            return std::nullopt;
        }
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(fd, "", target, sizeof target);
        ::close(fd);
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

std::string fileNameOf(const std::string& path) { return path.substr(directoryOf(path).size()); }

// A temporary file of the writer's own is named NAME.XXXXXX.tmp, six
// letters or digits chosen at random, so that two games never share one.
constexpr std::size_t kMarkLength = 6;
constexpr const char* kTemporaryEnd = ".tmp";

bool isTemporaryOf(const std::string& entry, const std::string& file) {
    const std::size_t end = std::strlen(kTemporaryEnd);
    return entry.size() == file.size() + 1 + kMarkLength + end && entry.compare(0, file.size(), file) == 0 &&
           entry[file.size()] == '.' && entry.compare(entry.size() - end, end, kTemporaryEnd) == 0;
}

// The six letters of a temporary name: the process, the moment and the
// attempt, mixed, so that two writers hardly ever pick the same (and the
// file is made exclusively, so they never share one).
std::string temporaryName(const std::string& path, int attempt) {
    static constexpr char kMarks[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::uint64_t mix = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                        static_cast<std::uint64_t>(now) ^ static_cast<std::uint64_t>(attempt) << 48;
    mix = (mix ^ mix >> 30) * 0xBF58476D1CE4E5B9ULL;
    mix = (mix ^ mix >> 27) * 0x94D049BB133111EBULL;
    mix ^= mix >> 31;
    std::string name = path + '.';
    for (std::size_t i = 0; i < kMarkLength; ++i, mix /= sizeof kMarks - 1) name += kMarks[mix % (sizeof kMarks - 1)];
    return name + kTemporaryEnd;
}

// Removes what writers of this file left when they were killed: each holds
// a lock on its temporary file until the file has its name, so one that can
// be locked has no writer any more. The single NAME.tmp of earlier versions
// goes too. Directories stay; nothing is opened through a link or waited for.
void removeLeftovers(const std::string& path) {
    const std::string directory = directoryOf(path);
    const std::string file = fileNameOf(path);
    DIR* folder = ::opendir(directory.empty() ? "." : directory.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        const std::string full = directory + name;
        if (name == file + kTemporaryEnd) {
            ::unlink(full.c_str());
            continue;
        }
        if (!isTemporaryOf(name, file)) continue;
        const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ::unlink(full.c_str());
            continue;
        }
        if (lockExclusively(fd, false)) ::unlink(full.c_str());
        ::close(fd);
    }
    ::closedir(folder);
}

// A new temporary file beside path, locked, or -1 with errno set.
int makeTemporary(const std::string& path, std::string& temporary) {
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = temporaryName(path, attempt);
        // Read-write for owner and group, read for others, as the umask allows.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // Another writer's clean-up took it between its making and its lock:
        // that writer removes it, and this one takes another name. Where the
        // system has no such locks, the file is written all the same.
        const bool taken = !lockExclusively(fd, false) && errno == EWOULDBLOCK;
        struct stat status;
        if (!taken && ::fstat(fd, &status) == 0 && status.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Writes bytes to a temporary file of its own and renames it over path.
// Returns 0 or the error, with why saying it in words; refused tells that
// no temporary file could be made there for want of the right.
int writeBeside(const std::string& path, std::string_view bytes, const struct stat* old, bool& refused,
                std::string& why) {
    removeLeftovers(path);
    std::string temporary;
    const int fd = makeTemporary(path, temporary);
    if (fd < 0) {
        const int error = errno;
        refused = error == EACCES || error == EPERM;
        why = std::string("no temporary file could be made beside it (") + std::strerror(error) + ")";
        return error;
    }
    if (old != nullptr) {
        // The replacement keeps the owner (where that may be given) and the
        // permissions the player gave the file.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, old->st_uid, old->st_gid);
        }
        ::fchmod(fd, old->st_mode & 0777);
    }
    // The temporary file stays open, and so locked, until it has its name.
    int error = 0;
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        why = std::strerror(error);
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        why = std::strerror(error);
    }
    if (error == 0) syncDirectoryOf(path);
    return error;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool mayWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool replaceFile(const std::string& name, std::string_view bytes) {
    // A size limit makes a write fail with its error, as a full disk does,
    // instead of ending the program with the file half made.
    static const bool sizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    static_cast<void>(sizeSignalIgnored);
    // Links that lead round in a loop lead nowhere: the file takes the
    // first link's place.
    std::string refusal;
    const std::optional<std::string> leads = whereItLeads(name, refusal);
    if (!refusal.empty()) {
        report(name, refusal);
        return false;
    }
    const std::string path = leads.value_or(name);
    struct stat old;
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // A link is written through to a plain file or to nothing: never to a
    // device, a FIFO, a socket or a directory, which stay as they are.
    if (exists && path != name && !S_ISREG(old.st_mode)) {
        report(name, "it leads to " + path + ", which is not a regular file");
        return false;
    }
    if (exists && !mayWrite(path)) {
        report(name, errno);
        return false;
    }
    bool refused = false;
    std::string why;
    int error = writeBeside(path, bytes, exists ? &old : nullptr, refused, why);
    if (refused && exists && S_ISREG(old.st_mode)) {
        error = writeInPlace(path, bytes, old.st_size);
        why = std::strerror(error);
    }
    if (error != 0) {
        report(name, why);
        return false;
    }
    platform::fileWritten();
    return true;
}
