#pragma once

#include <QString>
#include <QUrl>

namespace krel {

// `url` with `tail` appended to its path, joined by exactly one "/"; characters a path cannot
// hold are percent-encoded.
inline QUrl appendingPath(QUrl url, QString tail)
{
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    while (tail.startsWith(u'/'))
        tail.remove(0, 1);
    url.setPath(path + u'/' + tail, QUrl::DecodedMode);
    return url;
}

} // namespace krel
