#include "Jobs/CredentialRedactor.h"
#include "Runs/Environment/CredentialRuns.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Runs/Gate/AnsweredSteps.h"
#include "Runs/GitRequest.h"
#include "Runs/Output/GitFailure.h"
#include "Runs/Output/RunOutput.h"
#include "Runs/Process/ChildProcess.h"
#include "Runs/Process/OutputText.h"
#include "platform/Log.h"

#include <QFileInfo>

#include <algorithm>

#include <chrono>
#include <thread>

namespace krel {

namespace {

const QString licenseText = QStringLiteral("Agreeing to the Xcode/iOS license requires admin privileges");

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The kept output, shown on the monitor when kept as text.
GitOutput shownOutput(const RunOptions& options, const RunOutput& output)
{
    GitOutput kept = output.output();
    if (options.monitor && output.keptAsText())
        options.monitor->appendOutputs(kept.stdoutText + '\n', kept.stderrText + '\n');
    return kept;
}

// git config answers a key that is not set with status 1 and says nothing: an answer, no failure.
bool isUnsetConfigKey(const GitRequest& request, int status, const GitOutput& output)
{
    if (request.path || status != 1 || !output.stderrText.trimmed().isEmpty())
        return false;
    qsizetype i = 0;
    while (i + 1 < request.command.size() && request.command[i] == QLatin1String("-c"))
        i += 2;
    return i < request.command.size() && request.command[i] == QLatin1String("config");
}

// The result of a finished run, logged and shown on the monitor as the run's options ask.
GitResponse outcome(const GitRequest& request, const RunOptions& options, int status, const RunOutput& output)
{
    GitOutput kept = shownOutput(options, output);
    if (status == 0)
        return kept;
    const bool answer = std::ranges::find(options.answerStatuses, status) != options.answerStatuses.end();
    // The job's row reads as failed, also where its lines went to handlers; git's last progress
    // ("Writing objects: 100%") would read as a success.
    if (options.monitor && !answer)
        options.monitor->fail(QStringLiteral("failed"));
    // The lines went to the caller's handlers, which know what the status means.
    if (!output.keepsErrors()) {
        ResultError error = ResultError::exitCode(status);
        error.isAnswer = answer;
        return error;
    }
    if (!options.silent && !answer && !isUnsetConfigKey(request, status, kept)) {
        const QString what = request.path ? "Shell error " + *request.path + " '" : QStringLiteral("Git error '");
        logWarning(CredentialRedactor::redact(what + request.command.join(' ') + "':\n" + kept.stderrText));
    }
    if (!request.path && kept.stderrText.contains(licenseText)) {
        ResultError error(ResultError::Kind::gitAgreeingToXCodeLicenseRequired);
        error.exitStatus = status;
        return error;
    }
    const QString out = kept.stdoutData.isEmpty() ? kept.stdoutText : *OutputText::decode(kept.stdoutData);
    ResultError error = ResultError::gitUnknownError(out, kept.stderrText, status);
    error.stdoutData = kept.stdoutData;
    error.isAnswer = answer;
    return error;
}

// git gave up because the user cancelled its question for a password: what it says then
// (the helper's path, the terminal it could not open) is no failure worth showing.
GitResponse userCanceled(const RunOptions& options, const RunOutput& output)
{
    shownOutput(options, output);
    if (options.monitor)
        options.monitor->setState(JobMonitorState::canceled);
    ResultError error(ResultError::Kind::canceled);
    error.canceledAtPrompt = true;
    return error;
}

// A losing command line whose step was not asked about: a test run fails it, so that every path a
// test takes is checked; the product says so in its log and runs it.
std::optional<ResultError> refusedAsUnasked(const GitRequest& request)
{
    if (request.path)
        return std::nullopt;
    const std::optional<QString> unasked = git::loss::unansweredLoss(request.command, [&] {
        // Where the command runs: git's own options before its subcommand ("-C folder") too.
        QStringList probe;
        for (qsizetype i = 0; i < request.command.size() && request.command[i].startsWith(u'-'); ++i) {
            probe << request.command[i];
            if ((request.command[i] == QLatin1String("-c") || request.command[i] == QLatin1String("-C")) &&
                i + 1 < request.command.size())
                probe << request.command[++i];
        }
        const GitRequest head{.currentDir = request.currentDir,
                              .command = probe + QStringList{QStringLiteral("symbolic-ref"), QStringLiteral("-q"), QStringLiteral("HEAD")}};
        const GitResponse response = head.run({.silent = true, .answerStatuses = {1}});
        return !response.ok() && response.error().isAnswer;
    });
    if (!unasked)
        return std::nullopt;
    return git::loss::refusal(CredentialRedactor::redact(*unasked));
}

} // namespace

GitResponse GitRequest::run(const RunOptions& options) const
{
    const auto settings = GitRunSettings::current();
    const QString program = path.value_or(settings.gitInstance.executablePath());
    if (options.monitor)
        options.monitor->appendCommandLine(path.value_or(QStringLiteral("git")), command);
    if (currentDir && !QFileInfo(*currentDir).isDir()) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, *currentDir);
    }
    if (!isExecutableFile(program)) {
        logWarning("'" + program + "' is not executable");
        return ResultError(ResultError::Kind::launchPathIsNotExecutable, program);
    }
    if (auto refused = refusedAsUnasked(*this)) {
        if (options.monitor)
            options.monitor->fail(refused->description());
        return *refused;
    }
    EnvPairs environment;
    const QString runId = CredentialRuns::begin(CredentialRuns::askerFor(currentDir.value_or(QString()), command));
    if (path) {
        environment = ChildEnvironment::shellEnvironment(settings.gitInstance, options.envPathMode) + env;
    } else {
        environment = ChildEnvironment::taskEnvironment(settings.gitInstance, options.envPathMode, env, settings.sshKeys);
        environment.append({CredentialRuns::variableName, runId});
    }
    std::optional<QString> outputFile;
    if (options.out.kind == StreamOutput::Kind::file)
        outputFile = options.out.path;
    const ChildProcess child({program, currentDir, command, environment, stdinData, outputFile}, options.monitor,
                             options.stop);

    for (int attempt = 1;; ++attempt) {
        RunOutput output(options.out, options.err);
        auto ended = output.keptWhole() ? child.run()
                                        : child.run([&output](BtProcess::Stream stream, QByteArrayView line) {
                                              output.take(stream, line);
                                          });
        if (!ended.ok()) {
            ResultError error = ended.error();
            // Stopped while git still waited for credentials: nothing went to the server.
            error.canceledAtPrompt = CredentialRuns::end(runId, CredentialRuns::Ending::failed).unanswered &&
                                     error.kind == ResultError::Kind::canceled;
            return error;
        }
        if (output.keptWhole())
            output.takeWhole(ended.value());
        const int status = ended.value().status;
        if (status == 0 || attempt > options.lockedIndexRetries ||
            !GitFailure::isLockedIndexLine(output.firstErrorLine())) {
            const auto ending = status == 0                    ? CredentialRuns::Ending::succeeded
                                : output.credentialsRefused() ? CredentialRuns::Ending::refused
                                                              : CredentialRuns::Ending::failed;
            const CredentialRuns::Ended ended = CredentialRuns::end(runId, ending);
            // A refusal beside the cancelled prompt (another remote of the same fetch) is a
            // failure the user must still read.
            if (ended.canceled && ending != CredentialRuns::Ending::refused)
                return userCanceled(options, output);
            GitResponse response = outcome(*this, options, status, output);
            if (!response.ok() && ended.refusedToken) {
                ResultError error = response.error();
                error.refusedToken = ended.refusedToken;
                return error;
            }
            return response;
        }
        if (options.beforeRetry)
            options.beforeRetry();
        if (options.monitor)
            options.monitor->appendOutput(options.lockedIndexNote ? options.lockedIndexNote(attempt)
                                                                  : QStringLiteral("\nRepository is locked. Retrying…\n\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
    }
}

} // namespace krel
