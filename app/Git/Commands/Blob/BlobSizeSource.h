#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <variant>

namespace krel {

// Which version of a file a size is asked for.
namespace BlobSizeSource {

// A file in a revision's tree; the path is relative to the work tree.
struct RevisionPath {
    QString revision;
    QString path;
};
// A stored object; the all-zero id (a side missing from a diff) has no size.
struct Object {
    Sha sha;
};
// A file of the work tree, relative to its root.
struct WorkingDirectoryFile {
    QString path;
};

using Source = std::variant<RevisionPath, Object, WorkingDirectoryFile>;

} // namespace BlobSizeSource

} // namespace krel
