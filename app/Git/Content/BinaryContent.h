#pragma once

#include "Git/Content/Content.h"

namespace krel {

// Content shown only by its size in bytes.
class BinaryContent : public Content {
public:
    BinaryContent(QString path, bool isTracked, qint64 size)
        : Content(std::move(path), isTracked)
        , size_(size)
    {
    }

    qint64 size() const { return size_; }

private:
    qint64 size_;
};

} // namespace krel
