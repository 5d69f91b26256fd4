#pragma once

#include "utils/result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bt {

// A kind of file that is read whole, with a size that no sound file of that kind comes near:
// a larger one (a sparse file, say) is refused before anything is allocated.
struct FileKind {
    const char* name;
    size_t limit;
};

inline constexpr size_t KiB = size_t(1) << 10;
inline constexpr size_t MiB = size_t(1) << 20;
inline constexpr size_t GiB = size_t(1) << 30;

inline constexpr FileKind HeadFile{"HEAD", 64 * KiB};
inline constexpr FileKind LooseRefFile{"loose reference", 64 * KiB};
inline constexpr FileKind PackedRefsFile{"packed-refs", 1 * GiB};
inline constexpr FileKind ConfigFile{"git config", 16 * MiB};
inline constexpr FileKind ShallowFile{"shallow", 256 * MiB};
inline constexpr FileKind AlternatesFile{"alternates", 1 * MiB};
inline constexpr FileKind CommonDirFile{"commondir", 64 * KiB};
inline constexpr FileKind StashReflogFile{"stash reflog", 256 * MiB};
inline constexpr FileKind MailmapFile{".mailmap", 16 * MiB};
inline constexpr FileKind CommitGraphChainFile{"commit-graph-chain", 1 * MiB};
inline constexpr FileKind LooseObjectFile{"loose object", 8 * GiB};
inline constexpr FileKind RepositoryListFile{"repository list", 64 * MiB};

// The bytes of a regular file (a symbolic link to one is followed). Anything else fails at once,
// without blocking (a FIFO) and without reading (a device), and so does a file beyond the kind's
// limit. Failures hold the system's text or name the path.
Result<std::string> read_whole_file(const std::string& path, const FileKind& kind);

// The same for `name` in the open directory `dirFd`, which its listing gave as a regular file:
// spares the kernel a walk of the whole path, and a call for the file's type and size, for each
// of thousands of small files.
Result<std::string> read_listed_file_at(int dirFd, const char* name, const FileKind& kind);

// As read_whole_file, with nothing for a path that does not exist.
Result<std::optional<std::string>> read_file_if_exists(const std::string& path, const FileKind& kind);

// Replaces the file through a temporary file in the same folder, so a reader never sees a
// half-written file and a failed write leaves the old one. Keeps an existing file's permissions.
Status write_file_atomically(const std::string& path, std::string_view bytes);

} // namespace bt
