#include "utils/whole_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace bt {

namespace {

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

std::string size_text(size_t bytes)
{
    if (bytes % GiB == 0)
        return std::to_string(bytes / GiB) + " GiB";
    if (bytes % MiB == 0)
        return std::to_string(bytes / MiB) + " MiB";
    if (bytes % KiB == 0)
        return std::to_string(bytes / KiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

Error too_large(const char* path, const FileKind& kind)
{
    return Error("'" + std::string(path) + "' is larger than " + size_text(kind.limit) + ", the limit for a " +
                 kind.name + " file");
}

// `openError` is set to errno when the file cannot be opened, so that callers can tell a
// missing file from a failed read. A file its folder's listing gave as regular is read without
// asking its type and size again: a link put in its place meanwhile is refused.
Result<std::string> read_opened(int dirFd, const char* path, const FileKind& kind, int& openError,
                                bool listedRegular = false)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; the type is checked before any read,
    // here or by the listing.
    Fd fd(::openat(dirFd, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (listedRegular ? O_NOFOLLOW : 0)));
    if (fd.get() < 0) {
        openError = errno;
        return Error(system_error(openError));
    }
    // A listed file is expected small: the reads below grow the buffer if it is not.
    size_t size = 255;
    if (!listedRegular) {
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0)
            return Error(system_error(errno));
        if (!S_ISREG(st.st_mode))
            return Error("'" + std::string(path) + "' is not a regular file");
        if (uint64_t(st.st_size) > kind.limit)
            return too_large(path, kind);
        size = size_t(st.st_size);
    }
    // One byte beyond the size, so that a short read marks the end without another call; a file
    // that grows meanwhile is read on, up to the limit.
    std::string out(size + 1, '\0');
    size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error(system_error(errno));
        }
        got += size_t(n);
        if (got < out.size())
            break;
        if (got > kind.limit)
            return too_large(path, kind);
        out.resize(std::min(out.size() * 2, kind.limit + 1));
    }
    out.resize(got);
    return out;
}

} // namespace

Result<std::string> read_listed_file_at(int dirFd, const char* name, const FileKind& kind)
{
    int openError = 0;
    return read_opened(dirFd, name, kind, openError, true);
}

Result<std::string> read_whole_file(const std::string& path, const FileKind& kind)
{
    int openError = 0;
    return read_opened(AT_FDCWD, path.c_str(), kind, openError);
}

Result<std::optional<std::string>> read_file_if_exists(const std::string& path, const FileKind& kind)
{
    int openError = 0;
    auto bytes = read_opened(AT_FDCWD, path.c_str(), kind, openError);
    if (bytes.ok())
        return std::optional<std::string>(std::move(*bytes));
    if (openError == ENOENT || openError == ENOTDIR)
        return std::optional<std::string>();
    return std::move(bytes).error();
}

Status write_file_atomically(const std::string& requested, std::string_view bytes)
{
    // Replace what a symbolic link points to, not the link itself.
    std::string path = requested;
    struct stat link {};
    if (::lstat(requested.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* target = ::realpath(requested.c_str(), nullptr);
        if (!target)
            return Error(system_error(errno));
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
            return Error(system_error(errno));
    }
    if (created < 0)
        return Error(system_error(EEXIST));
    Fd fd(created);

    const auto failWith = [&](int code) {
        ::unlink(temp.c_str());
        return Error(system_error(code));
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
