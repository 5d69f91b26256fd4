#pragma once

#include "InteractiveRebase/TodoList.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <optional>

namespace krel {
class GitModule;

// The files an interactive rebase shares with git and with the editor helper, in the rebase's
// "rebase-merge" directory.
class TodoListFiles {
public:
    static inline const QString shaMarker = QStringLiteral("#!_");

    // Whether `todoPath` is the todo file of a rebase of this repository (or of this worktree).
    static bool isTodoFileOf(const GitModule& gitModule, const QString& todoPath);
    // git's list with each commit's author and message; a commit line that does not become a row
    // fails the whole read, so that no commit is lost on the way back.
    static GitResult<TodoList> read(const GitModule& gitModule, const QString& todoPath);
    // The todo file and, beside it, the message archive (readable by its owner only).
    static std::optional<ResultError> write(const TodoList& list, const QString& todoPath);
};

} // namespace krel
