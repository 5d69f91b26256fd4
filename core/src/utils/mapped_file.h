#pragma once

#include "utils/result.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace bt {

// A file opened for reads at offsets.
class FileReader {
public:
    explicit FileReader(int fd) : fd_(fd) {}
    FileReader(FileReader&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileReader& operator=(FileReader&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileReader();

    // `count` bytes from `offset` into `out`; false when the file holds fewer or a read fails.
    bool read(uint64_t offset, size_t count, std::string& out) const;

private:
    friend class MappedFile;
    int fd_;
};

// A whole file mapped read-only; the descriptor is closed once the map is made.
class MappedFile {
public:
    // Failures: "open '<path>'" / "read metadata" / "mmap '<path>'" over the system's error.
    static Result<MappedFile> open(const std::string& path);

    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    ~MappedFile();

    std::string_view bytes() const { return {data_, size_}; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(data_); }
    size_t size() const { return size_; }
    timespec modified() const { return modified_; }
    // The file system's device and inode numbers: the file itself, whatever its path.
    uint64_t device() const { return device_; }
    uint64_t inode() const { return inode_; }
    // Lets go of the memory pages that lie wholly inside [begin, end): a later read maps them
    // again from the file. For a pass over a large file that should not stay resident.
    void release_pages(size_t begin, size_t end) const;
    // The same file opened again for copying pieces of it: a pass over a large file that copies
    // each piece into one reused buffer spares every page of the map its fault and its first
    // address translation. None when the path now names another file.
    std::optional<FileReader> reader() const;

private:
    std::string path_;
    const char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    timespec modified_{};
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
};

inline uint32_t read_be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint64_t read_be64(const uint8_t* p) { return uint64_t(read_be32(p)) << 32 | read_be32(p + 4); }

// "<dir>/<name>", the slash left out when `dir` already ends with one.
std::string join_path(std::string_view dir, std::string_view name);

} // namespace bt
