#pragma once

#include "Runs/GitRequest.h"
#include "Runs/Output/ProcessOutputHandler.h"

#include <QString>
#include <QStringList>

#include <optional>

// What fetch, pull, push and clone share: their run, their refusals and the reading of git's texts.
namespace krel::git::remoterun {

// A name or URL that git would take for an option is refused before anything runs.
std::optional<ResultError> refuseOptionLike(const QStringList& values);

// A remote named on a command line, after all of the command's options: past git's option
// parsing a name starting with "-", which git allows, is read as a name.
QStringList remoteOperand(const QString& remote);

// git pull hands the remote on to fetch with no end of options: it cannot pull from a remote
// whose name starts with "-". The refusal that says so, else nothing.
std::optional<ResultError> refuseUnpullable(const QString& remote);

// Environment that keeps the ext:: and fd:: transports closed whatever the configuration says:
// they run commands named by a URL.
EnvPairs closedTransports();

// git with the arguments in `workingDirectory` (none: the process's own), both streams going to
// `handler`, transports closed as above.
GitResponse run(const std::optional<QString>& workingDirectory, QStringList arguments, EnvPairs env,
                      ProcessOutputHandler& handler);

// The cancel of a run, keeping whether it came at a sign-in prompt, before anything was sent.
ResultError canceled(const GitResponse& response);

// git started and ended with a failure status.
bool isExitFailure(const ResultError& error);

// Group 1 of the first match; "^" and "$" match at line boundaries.
std::optional<QString> firstCapture(const QString& text, const QString& pattern);

// "Could not resolve host '<host>'" when git said so, else `fallback`.
QString failureMessage(const QString& stderrText, const QString& fallback);

// The connection problem in git's error output, else `otherwise`; git's texts lose their credentials.
// A bare exit status (the lines went to a handler) becomes git's own message. What the run knew
// of a refused account token (`run`, the run's own error) goes along.
ResultError connectionErrorOr(const ResultError& run, const QString& stderrText, ResultError otherwise);

// The same for a run whose error kept git's error output; a cancel stays one.
ResultError connectionErrorIn(const ResultError& run, ResultError otherwise);

QString redacted(const QString& text);

} // namespace krel::git::remoterun
