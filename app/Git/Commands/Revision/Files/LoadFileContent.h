#pragma once

#include "Git/Content/Content.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QByteArray>

#include <optional>

namespace krel {
class GitModule;
}

namespace krel::git::revisions {

// One file as stored in a commit, classified for the content pane: an LFS pointer, an image,
// text, else binary data.
GitResult<ContentPtr> fileContent(const GitModule& gitModule, const Sha& sha, const QString& path);

// The bytes as UTF-8 text, unless they are not UTF-8 or look binary (more than 5 zero bytes
// among the first 2000).
std::optional<QString> textFromBlobData(const QByteArray& data);
// Whether the bytes may be a Git LFS pointer file (cheap: bounds the size first).
bool mayBeLfsPointer(const QByteArray& data);

} // namespace krel::git::revisions
