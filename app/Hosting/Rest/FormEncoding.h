#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace krel {

// "name=value&…", each percent-encoded so that only unreserved characters stay: a "+" or "&"
// in a value reaches the server as written.
inline QByteArray formEncoded(const QList<std::pair<QString, QString>>& parameters)
{
    QByteArray text;
    for (const auto& [name, value] : parameters) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

} // namespace krel
