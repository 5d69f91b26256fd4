#include "utils/whole_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace bt {

namespace {

Error systemError(int code)
{
    return Error(std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")");
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return Error::notFound(systemError(ENOENT).text());
        return systemError(errno);
    }
    std::string out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(errno);
        }
        if (n == 0)
            return out;
        out.append(buffer, size_t(n));
    }
}

Status writeFileAtomically(const std::string& requested, std::string_view bytes)
{
    // Replace what a symbolic link points to, not the link itself.
    std::string path = requested;
    struct stat link {};
    if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* target = ::realpath(requested.c_str(), nullptr);
        if (!target)
            return systemError(errno);
        path = target;
        std::free(target);
    }
    const size_t slash = path.rfind('/');
    const std::string stem = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + "." +
                             path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
    // O_EXCL with mode 0666 lets the file-creation mask apply as it would to a new file.
    std::string temp;
    int created = -1;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        temp = stem + std::to_string(random());
        created = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            return systemError(errno);
    }
    if (created < 0)
        return systemError(EEXIST);
    Fd fd(created);

    const auto failWith = [&](int code) {
        ::unlink(temp.c_str());
        return systemError(code);
    };
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd.get(), existing.st_mode & 07777) != 0)
        return failWith(errno);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failWith(errno);
        }
        done += size_t(n);
    }
    if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
        return failWith(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return failWith(errno);
    return success();
}

} // namespace bt
