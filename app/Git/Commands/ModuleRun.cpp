/*
 * Runs git in a module's folder. The variants build their request through moduleRequest() and
 * differ in input, environment or result: the runInModule family returns the full response, while
 * runOperationInModule keeps only success or the error. The helpers at the end prepare path input
 * and recognise one kind of error.
 */
#include "Git/Commands/ModuleRun.h"

#include "Git/Repository/GitModule.h"

using namespace krel;

namespace {

// No input (nullopt) and empty input stay distinct in the request.
krel::GitRequest moduleRequest(const GitModule& gitModule, QStringList arguments, std::optional<QByteArray> input)
{
    krel::GitRequest request;
    request.currentDir = gitModule.path();
    request.command = std::move(arguments);
    request.stdinData = std::move(input);
    return request;
}

krel::GitResult<std::monostate> withoutOutput(const krel::GitResponse& response)
{
    if (!response.ok())
        return response.error();
    return std::monostate();
}

} // namespace

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, const krel::RunOptions& options)
{
    return moduleRequest(gitModule, std::move(arguments), std::nullopt).run(options);
}

krel::GitResponse runInModule(const GitModule& gitModule, QStringList arguments, QByteArray input,
                              const krel::RunOptions& options)
{
    return moduleRequest(gitModule, std::move(arguments), std::move(input)).run(options);
}

krel::GitResponse runInModuleInEnglish(const GitModule& gitModule, QStringList arguments,
                                       std::optional<QByteArray> input, const krel::RunOptions& options)
{
    auto request = moduleRequest(gitModule, std::move(arguments), std::move(input));
    // An empty value counts as unset for the C library and gettext alike.
    request.env = {{QStringLiteral("LC_ALL"), QString()},
                   {QStringLiteral("LC_MESSAGES"), QString()},
                   {QStringLiteral("LANGUAGE"), QString()}};
    return request.run(options);
}

krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments,
                                                     const krel::RunOptions& options)
{
    return withoutOutput(runInModule(gitModule, std::move(arguments), options));
}

krel::GitResult<std::monostate> runOperationInModule(const GitModule& gitModule, QStringList arguments, QByteArray input,
                                                     const krel::RunOptions& options)
{
    return withoutOutput(runInModule(gitModule, std::move(arguments), std::move(input), options));
}

// The separator stands between paths only: {"a", "b"} gives a, NUL, b with none at the end, and
// git takes the last path without one. A line feed in a file name needs no quoting this way.
QByteArray nulSeparatedPaths(const QStringList& paths)
{
    return paths.join(QChar(u'\0')).toUtf8();
}

// The match is on git's English wording: a translated message gives false, even for the same
// error.
bool isUnknownRevision(const krel::ResultError& error)
{
    return error.kind == krel::ResultError::Kind::gitUnknownError &&
           (error.stderrText.contains(QLatin1String("fatal: bad revision")) ||
            error.stderrText.contains(QLatin1String("unknown revision or path not in the working tree.")));
}
