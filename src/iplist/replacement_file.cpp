#include "iplist/replacement_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Names tried for the temporary file before giving up: stale files of
// earlier runs that were killed may hold a few of them.
constexpr int kTempNameTries = 100;

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool createReplacementFile(const std::string& path, ReplacementFile& file) {
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    // A write-protected file stays as it is, as if it were written in place.
    if (exists && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe (-W /dev/null) is written in place: a rename
        // would put a regular file where the node was.
        file.path = path;
        file.tempPath.clear();
        file.fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        return file.fd >= 0;
    }
    // Through a symbolic link the file it names is replaced, not the link.
    file.path = path;
    if (exists) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            file.path = real;
            std::free(real);
        }
    }
    for (int i = 0; i < kTempNameTries; ++i) {
        file.tempPath = file.path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(i);
        file.fd = ::open(file.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) {
            break;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    if (file.fd < 0) {
        return false;
    }
    if (exists && S_ISREG(old.st_mode)) {
        // Best effort: the new file simply keeps the default permissions otherwise.
        (void)::fchmod(file.fd, old.st_mode & 07777);
    }
    return true;
}

bool commitReplacementFile(ReplacementFile& file, const std::string& text) {
    if (file.tempPath.empty()) {
        // Written in place; a device or pipe has nothing to sync.
        bool ok = writeAll(file.fd, text);
        ok = ::close(file.fd) == 0 && ok;
        file.fd = -1;
        return ok;
    }
    bool ok = writeAll(file.fd, text) && ::fsync(file.fd) == 0;
    ok = ::close(file.fd) == 0 && ok;
    file.fd = -1;
    ok = ok && std::rename(file.tempPath.c_str(), file.path.c_str()) == 0;
    if (!ok) {
        ::unlink(file.tempPath.c_str());
    }
    return ok;
}
