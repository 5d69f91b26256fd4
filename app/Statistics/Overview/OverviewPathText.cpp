/*
 * Splits a path into its last component and the folder above it, ignoring one trailing slash.
 */
#include "Statistics/Overview/OverviewPathText.h"

namespace krel {

namespace OverviewPathText {

namespace {
QString withoutTrailingSlash(const QString& path) { return path.endsWith(u'/') ? path.chopped(1) : path; }
} // namespace

QString fileName(const QString& path)
{
    const QString bare = withoutTrailingSlash(path);
    // "src/ui/" gives "ui"; without a slash lastIndexOf is -1, so mid(0) keeps the whole name.
    return bare.mid(bare.lastIndexOf(u'/') + 1);
}

QString folder(const QString& path)
{
    const QString bare = withoutTrailingSlash(path);
    const qsizetype slash = bare.lastIndexOf(u'/');
    return slash < 0 ? QString() : bare.left(slash);
}

} // namespace OverviewPathText

} // namespace krel
