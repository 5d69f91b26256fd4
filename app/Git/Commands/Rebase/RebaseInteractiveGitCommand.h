#pragma once

#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <variant>

class GitModule;
class GitPoint;

// Starts an interactive rebase whose todo list and commit messages go to the todo-editor
// helper; returns once git finished or stopped (a conflict, an edit step) with the rebase in
// progress, which counts as success.
class RebaseInteractiveGitCommand {
public:
    // Without `onto`, the whole history is rebased. The todo list goes to the editor that
    // `rebaseToken` opened on the rebase editor channel; `editorPath` replaces the todo-editor
    // helper as git's editor of both.
    static krel::GitResult<std::monostate> execute(GitModule& gitModule, const GitPoint* onto,
                                                   const QString& shaMarker, const QString& rebaseToken = {},
                                                   const QString& editorPath = {});

    // The "-c" pairs that make `editorPath` git's sequence and commit-message editor, with
    // `commentCharacter` as the comment character of both; the path is quoted for the shell git
    // runs it with.
    static QStringList editorArguments(const QString& editorPath, QChar commentCharacter);
};
