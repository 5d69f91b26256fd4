#pragma once

#include "Git/Content/BinaryContent.h"
#include "Git/Patch/LfsPointer.h"

namespace krel {

// A file stored in Git LFS: its size is the one the pointer records.
class LfsContent : public BinaryContent {
public:
    LfsContent(QString path, bool isTracked, LfsPointer lfsPointer, bool isImage)
        : BinaryContent(std::move(path), isTracked, lfsPointer.size)
        , lfsPointer_(std::move(lfsPointer))
        , isImage_(isImage)
    {
    }

    const LfsPointer& lfsPointer() const { return lfsPointer_; }
    bool isImage() const { return isImage_; }

private:
    LfsPointer lfsPointer_;
    bool isImage_;
};

} // namespace krel
