// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

#include "files/create.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/replace.h"

// Creates, places, removes and renames files through POSIX calls, and reports failures as text for
// the player instead of throwing. Functions that return an optional string give nothing on success
// and the reason otherwise; placeToWrite() gives either a path or a reason. New content is written
// in full to a hidden temporary file beside its goal and then linked to the name, which fails if
// the name is taken, so an existing file is never replaced and a half-written one never shows
// under the name.
std::optional<std::string> createNewFile(const std::string& name, std::string_view bytes) {
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string temporary = folder + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return std::string(std::strerror(errno));
    // mkstemp makes the file readable by its owner alone, so the mode is widened here; fsync comes
    // before the link so that the name appears only after the data is flushed.
    const bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // The error of the call that failed, before close and unlink set their own.
    int error = errno;
    ::close(fd);
    const bool linked = written && ::link(temporary.c_str(), name.c_str()) == 0;
    if (written) error = errno;
    ::unlink(temporary.c_str());
    if (linked) return std::nullopt;
    return std::string(std::strerror(error));
}

WritePlace placeToWrite(const std::string& path) {
    // The link itself, as it is now, not a look at the name before opening it.
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {path, {}};
    struct stat link {};
    const bool known = ::fstat(fd, &link) == 0;
    ::close(fd);
    if (!known || !S_ISLNK(link.st_mode)) return {path, {}};
    // Links of the player's own or of root are followed; another user's could lead the write to a
    // file of that user's choosing.
    if (link.st_uid != ::getuid() && link.st_uid != 0) {
        const struct passwd* owner = ::getpwuid(link.st_uid);
        const std::string who = owner ? owner->pw_name : std::to_string(link.st_uid);
        return {{}, path + " is a link of " + who + "'s, not yours; it is not written through"};
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return {resolved, {}};
    // A link to a name not there yet is written where it leads.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return {{}, path + ": " + std::strerror(errno)};
    const std::string leads(target, static_cast<std::size_t>(length));
    if (leads.front() == '/') return {leads, {}};
    const std::size_t slash = path.rfind('/');
    // A relative target counts from the link's folder: 'saves/a.dat' leading to 'b.dat' gives
    // 'saves/b.dat'.
    return {slash == std::string::npos ? leads : path.substr(0, slash + 1) + leads, {}};
}

std::optional<std::string> makeFolders(const std::string& path) {
    // 'a/b/c' makes 'a', 'a/b' and 'a/b/c' in turn. The search starts at 1 to step over a leading
    // slash.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            return part + ": " + std::strerror(errno);
        }
        if (end == std::string::npos) break;
    }
    // EEXIST is also what mkdir gives for a plain file, so the end result is checked.
    struct stat made {};
    if (::stat(path.c_str(), &made) != 0) return path + ": " + std::strerror(errno);
    if (!S_ISDIR(made.st_mode)) return path + " is not a folder";
    return std::nullopt;
}

std::optional<std::string> removeFile(const std::string& path) {
    // A file already gone counts as removed.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return std::nullopt;
    return path + ": " + std::strerror(errno);
}

std::optional<std::string> renameFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    return to + ": " + std::strerror(errno);
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}
