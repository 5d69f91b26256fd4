#pragma once

#include "Git/Content/BinaryContent.h"

#include <QByteArray>

namespace krel {

// An image's bytes; its size is their count.
class ImageContent : public BinaryContent {
public:
    ImageContent(QString path, bool isTracked, QByteArray data)
        : BinaryContent(std::move(path), isTracked, data.size())
        , data_(std::move(data))
    {
    }

    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

} // namespace krel
