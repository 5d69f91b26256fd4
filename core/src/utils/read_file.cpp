/*
 * Reads a file into a string with POSIX calls and hands back the system's error text when opening
 * or reading fails.
 */
#include "utils/read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bt {

namespace {

Error systemError() { return Error(std::string(std::strerror(errno)) + " (os error " + std::to_string(errno) + ")"); }

} // namespace

Result<std::string> read_file(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError();
    struct stat st {};
    std::string out;
    // The size is only a hint for reserving memory; the loop below reads until end of file
    // whatever fstat reported.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Built before close(), which may overwrite errno.
            Error e = systemError();
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    return out;
}

} // namespace bt
