#pragma once

#include <QDir>
#include <QString>

namespace krel {

// Folders typed into a sheet, read as git and a shell read them: only "/" begins an absolute path.
// Qt's own path functions take a leading ":" for a resource, which would make ":x" absolute.
inline bool isAbsoluteFolder(const QString& typed) { return typed.startsWith(u'/'); }

// `typed` made absolute against `base` when it is relative.
inline QString typedFolder(const QString& base, const QString& typed)
{
    return QDir::cleanPath(isAbsoluteFolder(typed) ? typed : base + u'/' + typed);
}

} // namespace krel
