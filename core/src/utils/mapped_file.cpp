/*
 * Maps regular files into memory and reads pieces of them through descriptors. open records the
 * file's device, inode and size along with the map; reader opens the path again and compares these
 * before handing out a descriptor. Moving a MappedFile leaves its source empty, so a map is
 * released once.
 */
#include "utils/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bt {

std::string join_path(std::string_view dir, std::string_view name)
{
    std::string out(dir);
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

Result<MappedFile> MappedFile::open(const std::string& path)
{
    // Without blocking: a FIFO in a pack's place would otherwise wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Error(system_error(errno)).context("open '" + path + "'");
    struct stat st;
    if (fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return Error(system_error(err)).context("read metadata");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error("'" + path + "' is not a regular file");
    }
    MappedFile file;
    file.path_ = path;
    file.size_ = size_t(st.st_size);
    file.modified_ = st.st_mtim;
    file.device_ = uint64_t(st.st_dev);
    file.inode_ = uint64_t(st.st_ino);
    // mmap rejects a length of zero, so an empty file opens successfully with a null pointer, size
    // 0 and no map.
    if (file.size_ > 0) {
        void* map = mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED) {
            const int err = errno;
            ::close(fd);
            return Error(system_error(err)).context("mmap '" + path + "'");
        }
        file.data_ = static_cast<const char*>(map);
        file.mapped_ = true;
    }
    ::close(fd);
    return file;
}

void MappedFile::release_pages(size_t begin, size_t end) const
{
    if (!mapped_)
        return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(data_);
    // Rounds the start up and the end down, so bytes outside the range keep their pages. With
    // 4096-byte pages, [100, 10000) releases only [4096, 8192); a range holding no whole page
    // releases nothing.
    const uintptr_t first = (base + begin + page - 1) / page * page;
    const uintptr_t last = (base + std::min(end, size_)) / page * page;
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : path_(std::move(other.path_)), data_(other.data_), size_(other.size_), mapped_(other.mapped_),
      modified_(other.modified_), device_(other.device_), inode_(other.inode_)
{
    other.data_ = nullptr;
    other.size_ = 0;
    other.mapped_ = false;
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        // Unmaps the current file, then rebuilds the object in place; the noexcept move
        // constructor cannot leave it destroyed halfway.
        this->~MappedFile();
        new (this) MappedFile(std::move(other));
    }
    return *this;
}

std::optional<FileReader> MappedFile::reader() const
{
    if (!mapped_)
        return std::nullopt;
    FileReader reader(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    // A failed open needs no test of its own: fstat fails on descriptor -1, and the reader's
    // destructor skips it.
    if (fstat(reader.fd_, &st) != 0 || uint64_t(st.st_dev) != device_ || uint64_t(st.st_ino) != inode_ ||
        size_t(st.st_size) != size_)
        return std::nullopt;
    return reader;
}

FileReader::~FileReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool FileReader::read(uint64_t offset, size_t count, std::string& out) const
{
    out.resize(count);
    for (size_t done = 0; done < count;) {
        // pread may return fewer bytes than asked, so the loop continues after the part already
        // read. An interrupted call is repeated; end of file or another error gives false, with
        // `out` already resized and perhaps partly filled.
        const ssize_t got = ::pread(fd_, out.data() + done, count - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

MappedFile::~MappedFile()
{
    if (mapped_)
        munmap(const_cast<char*>(data_), size_);
}

} // namespace bt
