/*
 * Builds and runs git commands that talk to a remote, and turns their failures into errors fit to
 * show. Callers vet names first, then run with the ext and fd transports shut off while the
 * handler collects both streams. After a failure they pass the collected error output to the
 * connection readers, which mask credentials on the way out.
 */
#include "Git/Commands/Remotes/RemoteRun.h"

#include "Jobs/CredentialRedactor.h"

#include <QRegularExpression>

namespace krel::git::remoterun {

std::optional<ResultError> refuseOptionLike(const QStringList& values)
{
    for (const QString& value : values)
        if (value.startsWith('-'))
            return ResultError(ResultError::Kind::generic,
                                     "'" + redacted(value) + "' is not a valid name or URL");
    return std::nullopt;
}

QStringList remoteOperand(const QString& remote)
{
    return {QStringLiteral("--end-of-options"), remote};
}

std::optional<ResultError> refuseUnpullable(const QString& remote)
{
    if (!remote.startsWith(u'-'))
        return std::nullopt;
    return ResultError(ResultError::Kind::generic,
                       "git cannot pull from '" + remote + "', whose name starts with '-': fetch it and merge instead");
}

// Configuration given in the environment has command-line rank, above every configuration file.
EnvPairs closedTransports()
{
    // Entries already in the environment are kept by numbering after them. With a count of 2 the
    // new keys get 2 and 3 and the count becomes 4; an unset count reads as 0.
    const int first = qEnvironmentVariableIntValue("GIT_CONFIG_COUNT");
    EnvPairs env;
    int index = first;
    for (const char* key : {"protocol.ext.allow", "protocol.fd.allow"}) {
        env.append({"GIT_CONFIG_KEY_" + QString::number(index), QString::fromLatin1(key)});
        env.append({"GIT_CONFIG_VALUE_" + QString::number(index), QStringLiteral("never")});
        ++index;
    }
    env.append({QStringLiteral("GIT_CONFIG_COUNT"), QString::number(index)});
    return env;
}

GitResponse run(const std::optional<QString>& workingDirectory, QStringList arguments, EnvPairs env,
                      ProcessOutputHandler& handler)
{
    GitRequest request;
    request.currentDir = workingDirectory;
    request.command = std::move(arguments);
    request.env = closedTransports() + env;
    return request.run(RunOptions::streamedTo(handler));
}

ResultError canceled(const GitResponse& response)
{
    ResultError error(ResultError::Kind::canceled);
    // A run can be canceled yet end well; it then has no error to read and the flag stays false.
    error.canceledAtPrompt = !response.ok() && response.error().canceledAtPrompt;
    return error;
}

bool isExitFailure(const ResultError& error)
{
    return error.exitStatus > 0 && error.kind != ResultError::Kind::canceled;
}

std::optional<QString> firstCapture(const QString& text, const QString& pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::MultilineOption);
    const auto match = expression.match(text);
    // A group 1 that took no part in the match counts as no capture, while one that matched empty
    // text gives an empty string.
    if (!match.hasMatch() || match.capturedStart(1) < 0)
        return std::nullopt;
    return match.captured(1);
}

QString failureMessage(const QString& stderrText, const QString& fallback)
{
    if (const auto host = firstCapture(stderrText, QStringLiteral(" Could not resolve host: (.+)$")))
        return "Could not resolve host '" + *host + "'";
    return fallback;
}

ResultError connectionErrorOr(const ResultError& run, const QString& stderrText, ResultError otherwise)
{
    otherwise.refusedToken = run.refusedToken;
    // A recognized connection problem wins over whatever the caller had prepared in `otherwise`.
    if (const auto connection = ConnectionError::from(redacted(stderrText)))
        return ResultError::connection(connection, run.refusedToken);
    if (otherwise.kind == ResultError::Kind::bug && otherwise.exitStatus > 0)
        otherwise = ResultError::gitUnknownError(QString(), stderrText, otherwise.exitStatus);
    // Redaction comes after the replacement above, so that the error output just put into the new
    // error is masked too.
    otherwise.stdoutText = redacted(otherwise.stdoutText);
    otherwise.stderrText = redacted(otherwise.stderrText);
    otherwise.text = redacted(otherwise.text);
    return otherwise;
}

ResultError connectionErrorIn(const ResultError& run, ResultError otherwise)
{
    if (run.kind == ResultError::Kind::canceled)
        return run;
    return connectionErrorOr(run, run.stderrText, std::move(otherwise));
}

QString redacted(const QString& text) { return CredentialRedactor::redact(text); }

} // namespace krel::git::remoterun
