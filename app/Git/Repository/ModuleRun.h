#pragma once

#include "Runs/GitRequest.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <variant>

namespace krel {
class GitModule;

// git with `arguments` in the module's work tree, the selected git and no extra environment.
GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const RunOptions& options = {});

// The same with `input` on git's standard input.
GitResponse runInModule(
    const GitModule& gitModule, QStringList arguments, QByteArray input, const RunOptions& options = {});

// The same, for operations whose output says nothing beyond success or failure.
GitResult<std::monostate> runOperationInModule(
    const GitModule& gitModule, QStringList arguments, const RunOptions& options = {});
GitResult<std::monostate> runOperationInModule(
    const GitModule& gitModule, QStringList arguments, QByteArray input, const RunOptions& options = {});

// Success or git's failure, for a run whose output says nothing more.
GitResult<std::monostate> withoutOutput(const GitResponse& response);

// A path list for git's standard input: UTF-8, NUL between the paths, so no path needs quoting.
QByteArray nulSeparatedPaths(const QStringList& paths);

// git's answer to a revision that does not exist, such as the parent of a root commit.
bool isUnknownRevision(const ResultError& error);

} // namespace krel
