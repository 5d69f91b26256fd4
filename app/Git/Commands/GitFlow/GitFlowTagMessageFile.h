#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

namespace krel::git::flow {

// The tag message of a git-flow release or hotfix finish, in a file of that finish's own: two
// finishes at once must not read each other's message. The file goes with the returned object;
// null when it cannot be written.
std::unique_ptr<QTemporaryFile> writeTagMessageFile(const QString& message);

} // namespace krel::git::flow
