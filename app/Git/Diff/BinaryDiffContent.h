#pragma once

#include "Git/Diff/DiffContent.h"

#include <QByteArray>

#include <optional>

namespace krel {

// Both versions of a binary file, each missing where its side does not exist.
class BinaryDiffContent : public DiffContent {
public:
    BinaryDiffContent(ChangedFile changedFile, std::optional<QByteArray> src, std::optional<QByteArray> dst)
        : DiffContent(std::move(changedFile))
        , src_(std::move(src))
        , dst_(std::move(dst))
    {
    }

    const std::optional<QByteArray>& src() const { return src_; }
    const std::optional<QByteArray>& dst() const { return dst_; }

private:
    std::optional<QByteArray> src_;
    std::optional<QByteArray> dst_;
};

} // namespace krel
