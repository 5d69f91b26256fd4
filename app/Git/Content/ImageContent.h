#pragma once

#include "Git/Content/Content.h"

#include <QByteArray>

class ImageContent : public Content {
public:
    ImageContent(QString path, bool isTracked, QByteArray data)
        : Content(std::move(path), isTracked)
        , data_(std::move(data))
    {
    }

    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};
