/*
 * Works on the text of paths alone, without asking the file system. Relative paths are found by
 * comparing whole components, so "/ab" is never taken for a child of "/a"; home abbreviation
 * compares cleaned text instead.
 */
#include "Git/Text/PathHelpers.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <array>

namespace krel {

namespace {

// The root counts as a component, as it does for file URLs.
QStringList components(const QString& path)
{
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // Splitting drops the empty part before a leading slash. Putting the root back keeps "/a"
    // distinct from "a" and gives any two absolute paths one shared component.
    if (path.startsWith(u'/'))
        parts.prepend(QStringLiteral("/"));
    return parts;
}

} // namespace

bool isImagePath(const QString& path)
{
    static constexpr std::array extensions{".bmp", ".heic", ".gif", ".png", ".jpg",  ".jpeg",
                                           ".ico", ".pdf",  ".webp", ".avif", ".tga", ".svg"};
    const QString lower = path.toLower();
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* extension) { return lower.endsWith(QLatin1String(extension)); });
}

QString relativePath(const QString& path, const QString& base, const QString& prefix)
{
    const QStringList target = components(path);
    const QStringList from = components(base);
    // Also keeps target[shared] in range below, as the loop is bounded by the base's length only.
    if (target.size() < from.size())
        return path;
    qsizetype shared = 0;
    while (shared < from.size() && target[shared] == from[shared])
        ++shared;
    if (shared == 0)
        return path;
    QString result = prefix;
    // One step up for each base component not shared: "/a/b/c" against "/a/d" shares "/" and "a",
    // giving "../b/c" after the prefix.
    for (qsizetype i = shared; i < from.size(); ++i)
        result += QStringLiteral("../");
    result += target.mid(shared).join(u'/');
    return result;
}

QString homeAbbreviated(const QString& path, const QString& home)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(home);
    // A root home would otherwise turn every absolute path into a "~" path.
    if (base.isEmpty() || base == u"/")
        return clean;
    if (clean == base)
        return QStringLiteral("~");
    // The added slash keeps "/home/abc" whole when home is "/home/ab".
    if (clean.startsWith(base + u'/'))
        return QStringLiteral("~/") + clean.mid(base.size() + 1);
    return clean;
}

} // namespace krel
