#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

namespace krel {

// The bytes of one side of an image diff; for LFS files the real object, not its pointer.
struct ImageData {
    std::optional<QByteArray> data;
    qint64 fileSize = 0;
    bool isLfs = false;
    bool isTracked = false;
};

using ImageDataPtr = std::shared_ptr<const ImageData>;

} // namespace krel
