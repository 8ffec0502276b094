#include "textfile/replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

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

}  // namespace

bool korvaaTiedosto(const std::string& name, std::string_view bytes) {
    // One temporary name a file: a run killed mid-write leaves at most one
    // stray file beside it, which the next write takes over.
    const std::string temporary = name + ".tmp";
    // Read-write for owner and group, read for others, as the umask allows.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0664);
    if (fd < 0) {
        report(name, errno);
        return false;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        report(name, error);
        return false;
    }
    if (::close(fd) != 0 || ::rename(temporary.c_str(), name.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        report(name, error);
        return false;
    }
    platform::fileWritten();
    return true;
}
