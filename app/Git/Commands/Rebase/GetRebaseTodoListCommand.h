#pragma once

#include "Git/History/TodoListItem.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <vector>

namespace krel {

class GitModule;

// Reads the todo file of an interactive rebase that waits for its editor, with each commit's
// author and message; git's lines that are not a commit step (update-ref, exec, break) go with
// the commit before them, or into `leadingLines` before the first commit.
class GetRebaseTodoListCommand {
public:
    // `shaMarker` precedes each full id in a line.
    QString commentPrefix = QStringLiteral("#");
    QString shaMarker = QStringLiteral("#!_");

    GitResult<std::vector<TodoListItem>> execute(const GitModule& gitModule, const QString& todoListPath,
                                                QStringList* leadingLines = nullptr) const;
};

} // namespace krel
