#pragma once

#include <QString>

#include <optional>

namespace krel::git::flow {

// The tag message of a git-flow release or hotfix finish, in the one file each finish overwrites;
// its path, or none when it cannot be written.
std::optional<QString> writeTagMessageFile(const QString& message);

} // namespace krel::git::flow
