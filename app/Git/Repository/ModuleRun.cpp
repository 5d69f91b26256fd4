/*
 * Builds git requests for a module and runs them. Both runInModule() overloads go through
 * moduleRequest(), and the operation variants then drop the output with withoutOutput(), so their
 * callers see just success or the error.
 */
#include "Git/Repository/ModuleRun.h"

#include "Git/Repository/GitModule.h"

namespace krel {

namespace {

// No input and empty input stay distinct: the overload without input passes nullopt, not an empty
// array.
GitRequest moduleRequest(const GitModule& gitModule, QStringList arguments, std::optional<QByteArray> input)
{
    GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    request.stdinData = std::move(input);
    return request;
}

} // namespace

GitResult<std::monostate> withoutOutput(const GitResponse& response)
{
    if (!response.ok())
        return response.error();
    return std::monostate();
}

GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const RunOptions& options)
{
    return moduleRequest(gitModule, std::move(arguments), std::nullopt).run(options);
}

GitResponse runInModule(const GitModule& gitModule, QStringList arguments, QByteArray input, const RunOptions& options)
{
    return moduleRequest(gitModule, std::move(arguments), std::move(input)).run(options);
}

GitResult<std::monostate> runOperationInModule(
    const GitModule& gitModule, QStringList arguments, const RunOptions& options)
{
    return withoutOutput(runInModule(gitModule, std::move(arguments), options));
}

GitResult<std::monostate> runOperationInModule(
    const GitModule& gitModule, QStringList arguments, QByteArray input, const RunOptions& options)
{
    return withoutOutput(runInModule(gitModule, std::move(arguments), std::move(input), options));
}

// NUL stands between the paths, not after the last: "a" and "b" give the three bytes a, NUL, b,
// and an empty list gives none.
QByteArray nulSeparatedPaths(const QStringList& paths)
{
    return paths.join(QChar(u'\0')).toUtf8();
}

// The message text tells this failure from others of the same kind, so the test relies on git's
// English wording.
bool isUnknownRevision(const ResultError& error)
{
    return error.kind == ResultError::Kind::gitUnknownError
        && (error.stderrText.contains(QLatin1String("fatal: bad revision"))
            || error.stderrText.contains(QLatin1String("unknown revision or path not in the working tree.")));
}

} // namespace krel
