#pragma once

#include <QString>

#include <optional>

namespace krel {

class GitModule;

// The message git prepared for the operation in progress (a merge, squash, cherry-pick, revert or
// am), as a commit made with that message would read.
namespace preparedmessage {

// The first of "SQUASH_MSG" and "MERGE_MSG" in the git directory that holds text: the message
// of the operation in progress, which git removes when the operation ends.
std::optional<QString> operationMessageFile(const QString& gitDirectory);

// What `git commit` keeps of an edited message: no comment lines, no trailing blanks, no runs
// of blank lines, none at either end.
QString stripped(const QString& text, const QString& commentPrefix);

// The comment prefix git writes its prepared messages with: the configured character, "#" when
// unset or "auto" (only `git commit` itself picks one then).
QString commentPrefix(const GitModule& gitModule);

} // namespace preparedmessage

} // namespace krel
