#pragma once

#include "Git/Diff/DiffContent.h"

#include <optional>

namespace krel {

// A binary file that is no image, known only by the sizes of its versions.
class UnknownBinaryDiffContent : public DiffContent {
public:
    UnknownBinaryDiffContent(ChangedFile changedFile, std::optional<qint64> srcSize, std::optional<qint64> dstSize)
        : DiffContent(std::move(changedFile)), srcSize_(srcSize), dstSize_(dstSize)
    {
    }

    // Absent when unknown or when the version does not exist.
    std::optional<qint64> srcSize() const { return srcSize_; }
    std::optional<qint64> dstSize() const { return dstSize_; }

private:
    std::optional<qint64> srcSize_;
    std::optional<qint64> dstSize_;
};

} // namespace krel
