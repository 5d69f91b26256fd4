#pragma once

#include <QString>

// git's own rules for names, asked of git (check-ref-format) before a command would fail on
// them. A name that starts with "-" is refused too: git would read it as an option. Blocks on git.
namespace krel::git::references {

bool isValidFullName(const QString& fullName);
// A remote name: what git's "remote add" takes, its tracking references being under it.
bool isValidRemoteName(const QString& name);

} // namespace krel::git::references
