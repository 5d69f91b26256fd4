#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Patch/LfsPointer.h"

#include <optional>

namespace krel {

// The two Git LFS pointers of a file stored in LFS, each missing where its side does not exist.
class LfsDiffContent : public DiffContent {
public:
    LfsDiffContent(ChangedFile changedFile, std::optional<LfsPointer> src, std::optional<LfsPointer> dst, bool isImage)
        : DiffContent(std::move(changedFile))
        , src_(std::move(src))
        , dst_(std::move(dst))
        , isImage_(isImage)
    {
    }

    const std::optional<LfsPointer>& src() const { return src_; }
    const std::optional<LfsPointer>& dst() const { return dst_; }
    bool isImage() const { return isImage_; }

private:
    std::optional<LfsPointer> src_;
    std::optional<LfsPointer> dst_;
    bool isImage_;
};

} // namespace krel
