#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace krel::git::revisions {

// The bytes of one version of a file.

// The file at `path` (relative to the work tree) in a revision (an id or any expression).
struct BlobAtRevision {
    QString revision;
    QString path;
};
// A blob by id; the zero id stands for the missing side of an added or deleted file.
struct BlobObject {
    Sha sha;
};
// The file in the work tree, at `path` relative to it.
struct BlobInWorkTree {
    QString path;
};
using BlobSource = std::variant<BlobAtRevision, BlobObject, BlobInWorkTree>;

// No bytes when there is no such file (the zero id, a work-tree path that does not exist).
GitResult<std::optional<QByteArray>> blobBytes(const GitModule& gitModule, const BlobSource& source);

} // namespace krel::git::revisions
