#pragma once

#include "Models/GitRequest.h"

#include <QStringList>

#include <variant>

class GitModule;

// git with `arguments` in the module's work tree, the selected git and no extra environment.
krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options = {});

// The same, for operations whose output says nothing beyond success or failure.
krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments,
                                                     const krel::RunOptions& options = {});

// An index writer (`add`, `rm --cached`, …) taking its paths on standard input, NUL-separated,
// each path literally: a file named "*" is that file, not every file.
krel::GitResult<std::monostate> runWithPathsOnInput(const GitModule& gitModule, const QStringList& arguments,
                                                    const QStringList& paths, const krel::RunOptions& options = {});
