/*
 * Holds one file version as a string, moved in by the constructor and handed out only by const
 * reference.
 */
#pragma once

#include "Git/Content/Content.h"

namespace krel {

class TextContent : public Content {
public:
    TextContent(QString path, bool isTracked, QString string)
        : Content(std::move(path), isTracked)
        , string_(std::move(string))
    {
    }

    const QString& string() const { return string_; }

private:
    QString string_;
};

} // namespace krel
