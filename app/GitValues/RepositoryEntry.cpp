/*
 * Gives a repository its display name: the alias when one is set, otherwise the last component of
 * its path.
 */
#include "GitValues/RepositoryEntry.h"

namespace krel {

QString RepositoryEntry::defaultName() const
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    // Without a slash, lastIndexOf gives -1 and the whole text is kept; the path "/" gives an
    // empty name.
    return trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
}

QString RepositoryEntry::title() const
{
    return alias ? *alias : defaultName();
}

} // namespace krel
