/*
 * Runs git, or another program, for one request and turns the outcome into a response. The runs
 * differ in how output leaves the child: collected whole, handed line by line to handlers, or left
 * to a reader the caller drives; two of them go through the core library instead of ChildProcess.
 * The ChildProcess runs check the working directory, build options and environment and start the
 * child; except for the reader run they then drain its pipes and wait. Where such a run can be
 * canceled, a CancelHook lives for just that span, and the cancel is looked at before the exit
 * status.
 */
#include "Models/GitRequest.h"
#include "Models/ChildProcess.h"
#include "Models/CredentialRedactor.h"
#include "Models/GitRunSettings.h"
#include "Models/LineReader.h"
#include "Models/OutputText.h"
#include "Models/PushStreamLineReader.h"
#include "Models/SpawnWithCallbackInner.h"
#include "Models/StreamLineReader.h"
#include "bt.h"
#include "platform/Log.h"

#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <variant>
#include <unistd.h>

namespace krel {

namespace {

using namespace std::chrono_literals;

const QString licenseText = QStringLiteral("Agreeing to the Xcode/iOS license requires admin privileges");
const QString gitProgram = QStringLiteral("git");
// Reads return whatever has arrived, so a large chunk keeps lines as prompt as a small one.
constexpr qsizetype pipeChunkSize = 65536;

bool missingDirectory(const std::optional<QString>& dir) { return dir && !QFileInfo(*dir).isDir(); }

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString argumentText(const std::optional<QStringList>& command) { return command.value_or(QStringList()).join(' '); }

void logGitError(const QString& prefix, const std::optional<QStringList>& command, const QString& stderrText)
{
    // The prefix opens a quote that is closed here, as in Git error 'fetch origin':. Redacting the
    // joined text covers the arguments as well as git's own output.
    logWarning(CredentialRedactor::redact(prefix + argumentText(command) + "':\n" + stderrText));
}

// Turns {A, 1}, {B, 2} into A, 1, B, 2, the flat list the core runs take: names at even places,
// each followed by its value.
QStringList flattened(const EnvPairs& pairs)
{
    QStringList list;
    for (const auto& [name, value] : pairs)
        list << name << value;
    return list;
}

// Lets a monitor's or token's cancel interrupt the child while the run waits for it.
class CancelHook {
public:
    // The actions go in before the state is looked at. A cancel arriving in between is then seen
    // in one way or both; the other order could miss it and let the child run on.
    CancelHook(std::shared_ptr<JobMonitor> monitor, std::shared_ptr<CancelationToken> token,
               const std::shared_ptr<ChildProcess>& child)
        : monitor_(std::move(monitor)), token_(std::move(token))
    {
        auto interrupt = [child] { child->interrupt(); };
        if (monitor_)
            monitor_->setCancelationAction(interrupt);
        if (token_)
            token_->setCancelationAction(interrupt);
        // A cancel that came before the child existed stops it now.
        if ((monitor_ && monitor_->state() == JobMonitorState::canceled) || (token_ && token_->isCanceled()))
            child->interrupt();
    }
    CancelHook(const CancelHook&) = delete;
    ~CancelHook()
    {
        // The monitor can outlive this run; clearing the action drops its share in the child and
        // keeps a later cancel from reaching it.
        if (monitor_)
            monitor_->setCancelationAction(nullptr);
        if (token_)
            token_->setCancelationAction(nullptr);
    }

private:
    std::shared_ptr<JobMonitor> monitor_;
    std::shared_ptr<CancelationToken> token_;
};

// A child stopped by our interrupt counts as canceled unless it still finished cleanly.
bool endedByCancel(const ChildProcess& child, const ChildProcess::Exit& exit)
{
    return exit.status != 0 && child.wasInterrupted();
}

// One reading pass per pipe, each on its own thread. The run waits for them with a limit; a
// pass still busy after it delivers nothing more, since the run's handlers may be gone.
class ReaderGroup {
public:
    using MakeReader = std::function<std::unique_ptr<ChunkLineReader>(int fd)>;
    using OnLine = std::function<void(const QString&)>;

    // Starts one detached pass that makes its reader on the new thread, feeds its lines to onLine
    // and counts itself out at the end. fd now belongs to that reader, which closes it.
    void read(int fd, MakeReader makeReader, OnLine onLine)
    {
        {
            std::lock_guard lock(state_->mutex);
            // Counted before the thread starts; counted inside it, waitFor() could find 0 and
            // return before the pass had begun.
            ++state_->pending;
        }
        // The copied state pointer keeps the mutex and the counter alive for a pass that outlasts
        // the group.
        std::thread([state = state_, fd, makeReader = std::move(makeReader), onLine = std::move(onLine)] {
            {
                // This scope destroys the reader, and so closes fd, before the pass reports itself
                // done.
                auto reader = makeReader(fd);
                while (const auto line = reader->nextLine()) {
                    // Sharing one mutex means handlers of two pipes never run at the same time,
                    // and abandoned cannot change in the middle of a call.
                    std::lock_guard lock(state->mutex);
                    if (!state->abandoned)
                        onLine(*line);
                }
            }
            std::lock_guard lock(state->mutex);
            --state->pending;
            state->done.notify_all();
        }).detach();
    }

    // Waits until no pass is pending, at most limit; false means a pass was still busy. A handler
    // in progress holds the mutex, so the return can come later than the limit, but no handler
    // runs after it.
    bool waitFor(std::chrono::seconds limit)
    {
        std::unique_lock lock(state_->mutex);
        const bool finished = state_->done.wait_for(lock, limit, [this] { return state_->pending == 0; });
        state_->abandoned = true;
        return finished;
    }

private:
    struct State {
        std::mutex mutex; // held around every handler call
        std::condition_variable done;
        int pending = 0;
        bool abandoned = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A text written by a reading pass and read by the run.
class Collected {
public:
    // Ends each line with a newline, also a last one that had none in the pipe.
    void add(const QString& line)
    {
        std::lock_guard lock(mutex_);
        text_ += line;
        text_ += '\n';
    }
    QString text() const
    {
        std::lock_guard lock(mutex_);
        return text_;
    }

private:
    mutable std::mutex mutex_;
    QString text_;
};

template <class Reader>
ReaderGroup::MakeReader readerOf()
{
    return [](int fd) { return std::make_unique<Reader>(fd, pipeChunkSize); };
}

// Reads until the other side has closed the pipe, then closes fd, which the caller must not use
// again. An interrupted read is repeated; any other read error ends the loop like the end of the
// stream, keeping what came before.
QByteArray readToEnd(int fd)
{
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(fd);
    return out;
}

ChildProcess::Options gitOptions(const GitRequest& request, const QProcessEnvironment& env, bool pipeStdin)
{
    ChildProcess::Options options;
    // The program is the configured git; request.path is not consulted here, unlike in the core
    // runs and the program runs.
    options.program = GitRunSettings::current().gitInstance.executablePath();
    options.arguments = request.command.value_or(QStringList());
    options.environment = env;
    options.currentDir = request.currentDir;
    options.pipeStdin = pipeStdin;
    return options;
}

QProcessEnvironment taskEnvironment(EnvPathMode mode, const std::optional<EnvPairs>& env)
{
    const auto settings = GitRunSettings::current();
    return ChildEnvironment::taskEnvironment(settings.gitInstance, mode, env.value_or(EnvPairs()), settings.sshKeys);
}

// Answers null when the child cannot start; the reason goes to the log only, so callers report a
// general launch error.
std::shared_ptr<ChildProcess> startOrLog(const ChildProcess::Options& options)
{
    QString error;
    auto child = ChildProcess::start(options, &error);
    if (!child)
        logWarning("'" + options.program + "' is not executable: " + error);
    return child;
}

// A program other than git, checked and started in the shell's environment; the error tells why
// it could not start.
std::variant<std::shared_ptr<ChildProcess>, ProcessError> startProgram(const QString& program,
                                                                      const std::optional<QStringList>& command,
                                                                      const std::optional<QString>& currentDir,
                                                                      EnvPathMode envPathMode)
{
    // A failed start is reported below as a program that cannot be executed, so a bad directory
    // has to be told apart beforehand.
    if (missingDirectory(currentDir)) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return ProcessError::of(ProcessError::Kind::workingDirectoryNotExists, *currentDir);
    }
    if (!isExecutableFile(program)) {
        logWarning("'" + program + "' is not executable");
        return ProcessError::of(ProcessError::Kind::launchPathIsNotExecutable, program);
    }
    ChildProcess::Options options;
    options.program = program;
    options.arguments = command.value_or(QStringList());
    options.environment = ChildEnvironment::shellEnvironment(GitRunSettings::current().gitInstance, envPathMode);
    options.currentDir = currentDir;
    auto child = startOrLog(options);
    if (!child)
        return ProcessError::of(ProcessError::Kind::launchPathIsNotExecutable, program);
    return child;
}

// What a finished program run answers: its output, or the failure with both outputs.
ShellStringResponse programResult(const QString& program, const std::optional<QStringList>& command, int status,
                                  const QString& out, const QString& err)
{
    if (status < 1)
        return GitOutput{out, err};
    logWarning(CredentialRedactor::redact("Shell error " + program + " '" + argumentText(command) + "':\n" + err));
    return ProcessError::unknownError(status, out, err);
}

GitResponseError notStarted(const ChildProcess::Options& options)
{
    return GitResponseError::fromProcess(
        ProcessError::of(ProcessError::Kind::launchPathIsNotExecutable, options.program));
}

// The license phrase gets a kind of its own and drops status and texts; other failures keep all
// three, for GitFailure::classify to search.
GitResponseError gitFailure(int status, const QString& out, const QString& err)
{
    if (err.contains(licenseText))
        return GitResponseError::of(GitResponseError::Kind::agreeingToXCodeLicenseRequired);
    return GitResponseError::unknownError(status, out, err);
}

struct CollectedRun {
    QByteArray out;
    QString err;
    int status = 0;
};

// Starts git, feeds its input and collects both outputs; the monitor or the token can cancel it.
std::variant<CollectedRun, GitResponseError> collectRun(const GitRequest& request, const std::optional<EnvPairs>& env,
                                                        const std::shared_ptr<JobMonitor>& monitor,
                                                        const std::shared_ptr<CancelationToken>& token)
{
    if (missingDirectory(request.currentDir)) {
        logError("Working directory '" + *request.currentDir + "' doesn't exist");
        return GitResponseError::workingDirectoryNotExists(*request.currentDir);
    }
    const auto options =
        gitOptions(request, taskEnvironment(EnvPathMode::brewAndParent, env), request.stdinData.has_value());
    const auto child = startOrLog(options);
    if (!child)
        return notStarted(options);
    ChildProcess::Collected collected;
    ChildProcess::Exit exit;
    {
        // The hook spans both collect and wait, as either can block until the child ends, and is
        // gone before the result is judged.
        CancelHook hook(monitor, token, child);
        collected = child->collect(request.stdinData.value_or(QByteArray()));
        exit = child->wait();
    }
    // Asked before the status: an interrupted child also ends with a bad one and would be reported
    // as a git failure.
    if (endedByCancel(*child, exit))
        return GitResponseError::of(GitResponseError::Kind::canceled);
    return CollectedRun{collected.out, OutputText::stderrText(collected.err), exit.status};
}

} // namespace

bool GitRequest::isLockedIndexLine(const QString& line)
{
    // Matches, for example, fatal: Unable to create '/r/.git/index.lock': File exists. The phrase
    // must open the text, so an output with other lines before it does not count, nor does a lock
    // on another file such as HEAD.lock.
    return line.startsWith(QLatin1String("fatal: Unable to create")) &&
           line.contains(QLatin1String("index.lock': File exists."));
}

// Collects the whole run before anything is answered; the monitor gets the command line first and
// both outputs at the end. silent suppresses only the log entry, not the error or the monitor's
// failed state.
GitResponse GitRequest::execute(bool silent, const std::shared_ptr<JobMonitor>& monitor) const
{
    if (monitor)
        monitor->appendCommandLine(gitProgram, command);
    auto run = collectRun(*this, env, monitor, nullptr);
    if (auto* error = std::get_if<GitResponseError>(&run))
        return *error;
    const auto& [outBytes, err, status] = std::get<CollectedRun>(run);
    const auto out = OutputText::decode(outBytes);
    // Checked before the status, so an undecodable output fails even a run that ended with 0, and
    // the monitor gets no output.
    if (!out)
        return GitResponseError::of(GitResponseError::Kind::decodeError);
    if (monitor)
        monitor->appendOutputs(*out + '\n', err + '\n');
    if (status < 1)
        return GitOutput{*out, err};
    const bool canceled = monitor && monitor->state() == JobMonitorState::canceled;
    if (!silent && !canceled)
        logGitError(QStringLiteral("Git error '"), command, err);
    // A user's cancel stays the outcome of the job.
    if (monitor && !canceled)
        monitor->setState(JobMonitorState::failed);
    return gitFailure(status, *out, err);
}

// Runs through the core library in one blocking call. The monitor receives text but gets no cancel
// action here, so a cancel only suppresses the log entry.
GitResponse GitRequest::executeBt(bool silent, const std::shared_ptr<JobMonitor>& monitor) const
{
    if (monitor)
        monitor->appendCommandLine(gitProgram, command);
    const auto settings = GitRunSettings::current();
    const QString program = path.value_or(settings.gitInstance.executablePath());
    const EnvPairs pairs =
        ChildEnvironment::coreEnvironment(settings.gitInstance, EnvPathMode::brewAndParent, env.value_or(EnvPairs()));
    BtProcessOutput output{};
    if (SpawnWithCallbackInner::runProcess(program, currentDir, command.value_or(QStringList()), flattened(pairs),
                                           stdinData, &output) != BT_OK)
        return GitResponseError::fromProcess(
            ProcessError::of(ProcessError::Kind::btError, SpawnWithCallbackInner::lastCoreError()));
    const int status = output.exit_code;
    const QString out = *OutputText::decode(
        QByteArray(reinterpret_cast<const char*>(output.stdout_ptr), qsizetype(output.stdout_len)));
    const QString err = OutputText::stderrText(
        QByteArray(reinterpret_cast<const char*>(output.stderr_ptr), qsizetype(output.stderr_len)));
    bt_free_process_output(&output);
    if (monitor)
        monitor->appendOutputs(out + '\n', err + '\n');
    if (status < 1)
        return GitOutput{out, err};
    if (!silent && !(monitor && monitor->state() == JobMonitorState::canceled))
        logGitError(QStringLiteral("Git error 'bt "), command, err);
    return gitFailure(status, out, err);
}

// The variables come from the parameter; the request's own env is not used. The output stays raw
// bytes on success and is decoded only for the error, where undecodable bytes give an empty text.
GitDataResponse GitRequest::executeData(const std::shared_ptr<CancelationToken>& cancelationToken,
                                        const std::optional<EnvPairs>& environmentVariables) const
{
    auto run = collectRun(*this, environmentVariables, nullptr, cancelationToken);
    if (auto* error = std::get_if<GitResponseError>(&run))
        return *error;
    const auto& [out, err, status] = std::get<CollectedRun>(run);
    if (status < 1)
        return GitDataOutput{out, err};
    logGitError(QStringLiteral("Git error '"), command, err);
    return gitFailure(status, OutputText::decode(out).value_or(QString()), err);
}

// Returns while the child may still run, with a reader through which the caller takes the output.
// No stdin pipe is made, so the request's stdinData is not sent.
GitStreamReaderResponse GitRequest::executeWithReader() const
{
    if (missingDirectory(currentDir)) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return GitResponseError::workingDirectoryNotExists(*currentDir);
    }
    auto options = gitOptions(*this, taskEnvironment(EnvPathMode::brewAndParent, env), false);
    // Nobody here would drain an error pipe, and a child blocks once a pipe is full.
    options.pipeStderr = false;
    const auto child = startOrLog(options);
    if (!child)
        return notStarted(options);
    return std::make_shared<GitStreamReader>(child, pipeChunkSize);
}

ShellStringResponse GitRequest::executeProgram() const
{
    const QString program = path.value_or(QString());
    auto started = startProgram(program, command, currentDir, EnvPathMode::parent);
    if (auto* error = std::get_if<ProcessError>(&started))
        return *error;
    const auto& child = std::get<std::shared_ptr<ChildProcess>>(started);
    const auto collected = child->collect({});
    const auto exit = child->wait();
    const QString err = OutputText::stderrText(collected.err);
    const auto out = OutputText::decode(collected.out);
    if (!out)
        return ProcessError::of(ProcessError::Kind::decodeError);
    return programResult(program, command, exit.status, *out, err);
}

// Streams both outputs to the handlers, which run on reader threads, one call at a time. The texts
// are not kept, so a failure carries the exit code alone; a caller who needs the error text must
// gather it in the handler. The environment is runEnv, not the request's own.
ExecuteWithCallbackResponse GitRequest::executeWithCallback(const std::optional<EnvPairs>& runEnv,
                                                            EnvPathMode envPathMode,
                                                            const LineHandler& stdoutPipeHandler,
                                                            const LineHandler& stderrPipeHandler,
                                                            const std::shared_ptr<JobMonitor>& monitor) const
{
    if (monitor)
        monitor->appendCommandLine(gitProgram, command);
    if (missingDirectory(currentDir))
        return GitResponseError::workingDirectoryNotExists(*currentDir);
    const auto options = gitOptions(*this, taskEnvironment(envPathMode, runEnv), false);
    const auto child = startOrLog(options);
    if (!child)
        return notStarted(options);
    ChildProcess::Exit exit;
    {
        CancelHook hook(monitor, nullptr, child);
        ReaderGroup readers;
        // Both pipes are drained while the child runs; left unread, a full pipe would stop the
        // child and wait() would not return.
        readers.read(child->takeStdout(), readerOf<LineReader>(), stdoutPipeHandler);
        readers.read(child->takeStderr(), readerOf<LineReader>(), stderrPipeHandler);
        // The child's end does not have to end the pipes: a process it left behind may hold them
        // open, hence the limited wait after it.
        exit = child->wait();
        if (!readers.waitFor(10s))
            logError(QStringLiteral("stdout pipe semaphore group timeout"));
    }
    if (endedByCancel(*child, exit))
        return GitResponseError::of(GitResponseError::Kind::canceled);
    // Here only 0 succeeds, while the collecting runs accept anything below 1.
    if (exit.status == 0)
        return NoPayload{};
    return GitResponseError::exitCode(exit.status);
}

// Streams like executeWithCallback, but the core starts the child. The request's own path, env and
// stdinData are used, and the monitor is handed to the core run, whose result says whether it was
// canceled.
ExecuteWithCallbackResponse GitRequest::executeInCore(const LineHandler& stdoutPipeHandler,
                                                      const LineHandler& stderrPipeHandler, EnvPathMode envPathMode,
                                                      const std::shared_ptr<JobMonitor>& monitor) const
{
    if (monitor)
        monitor->appendCommandLine(path.value_or(gitProgram), command);
    const auto settings = GitRunSettings::current();
    SpawnWithCallbackInner run{
        path.value_or(settings.gitInstance.executablePath()),
        currentDir,
        command.value_or(QStringList()),
        flattened(ChildEnvironment::coreEnvironment(settings.gitInstance, envPathMode, env.value_or(EnvPairs()))),
        stdinData,
        stdoutPipeHandler,
        stderrPipeHandler,
        monitor,
    };
    const auto result = run.spawn();
    if (!result.ok())
        return GitResponseError::fromProcess(result.error());
    if (result.value().canceled)
        return GitResponseError::of(GitResponseError::Kind::canceled);
    if (result.value().exitCode != 0)
        return GitResponseError::exitCode(result.value().exitCode);
    return NoPayload{};
}

// Collects stdout whole on the calling thread while a reader thread passes stderr on line by line
// and keeps it for the response. Neither pipe can fill up and stall the child this way.
GitResponse GitRequest::executeNoPrompt(bool noPrompt, const LineHandler& stderrPipeHandler,
                                        const std::shared_ptr<JobMonitor>& monitor) const
{
    if (monitor)
        monitor->appendCommandLine(gitProgram, command);
    if (missingDirectory(currentDir)) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return GitResponseError::workingDirectoryNotExists(*currentDir);
    }
    // NO_PROMPT goes first, so the request's env can replace it: taskEnvironment inserts the pairs
    // in order.
    EnvPairs pairs{{QStringLiteral("NO_PROMPT"), noPrompt ? QStringLiteral("1") : QStringLiteral("0")}};
    pairs.append(env.value_or(EnvPairs()));
    const auto options = gitOptions(*this, taskEnvironment(EnvPathMode::brewAndParent, pairs), false);
    const auto child = startOrLog(options);
    if (!child)
        return notStarted(options);
    auto err = std::make_shared<Collected>();
    QByteArray outBytes;
    ChildProcess::Exit exit;
    {
        CancelHook hook(monitor, nullptr, child);
        ReaderGroup readers;
        readers.read(child->takeStderr(), readerOf<StreamLineReader>(), [err, stderrPipeHandler](const QString& line) {
            stderrPipeHandler(line);
            err->add(line);
        });
        outBytes = readToEnd(child->takeStdout());
        exit = child->wait();
        if (!readers.waitFor(10s))
            logError(QStringLiteral("Error pipe semaphore group timeout"));
    }
    if (endedByCancel(*child, exit))
        return GitResponseError::of(GitResponseError::Kind::canceled);
    const auto out = OutputText::decode(outBytes);
    if (!out)
        return GitResponseError::of(GitResponseError::Kind::decodeError);
    const QString errText = err->text();
    if (exit.status < 1)
        return GitOutput{*out, errText};
    logGitError(QStringLiteral("Git error '"), command, errText);
    return gitFailure(exit.status, *out, errText);
}

// The handlers act as filters: a line is kept for the response only if its handler returns true.
// With stderr lines "a" and "b" and a handler refusing "a", errText is "b" and a newline, and
// gitFailure sees no more than that. cancellationToken is a job monitor.
GitResponse GitRequest::executeFiltered(const FilterHandler& stdoutPipeHandler, const FilterHandler& stderrPipeHandler,
                                        const std::shared_ptr<JobMonitor>& cancellationToken,
                                        EnvPathMode envPathMode) const
{
    const auto& monitor = cancellationToken;
    if (monitor)
        monitor->appendCommandLine(gitProgram, command);
    if (missingDirectory(currentDir)) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return GitResponseError::workingDirectoryNotExists(*currentDir);
    }
    const auto options = gitOptions(*this, taskEnvironment(envPathMode, env), false);
    const auto child = startOrLog(options);
    if (!child)
        return notStarted(options);
    auto out = std::make_shared<Collected>();
    auto err = std::make_shared<Collected>();
    ChildProcess::Exit exit;
    {
        CancelHook hook(monitor, nullptr, child);
        ReaderGroup readers;
        readers.read(child->takeStdout(), readerOf<PushStreamLineReader>(), [out, stdoutPipeHandler](const QString& l) {
            if (stdoutPipeHandler(l))
                out->add(l);
        });
        readers.read(child->takeStderr(), readerOf<PushStreamLineReader>(), [err, stderrPipeHandler](const QString& l) {
            if (stderrPipeHandler(l))
                err->add(l);
        });
        exit = child->wait();
        if (!readers.waitFor(10s))
            logError(QStringLiteral("stdout pipe semaphore group timeout"));
    }
    if (endedByCancel(*child, exit))
        return GitResponseError::of(GitResponseError::Kind::canceled);
    const QString outText = out->text(), errText = err->text();
    if (exit.status < 1)
        return GitOutput{outText, errText};
    logGitError(QStringLiteral("Git error '"), command, errText);
    return gitFailure(exit.status, outText, errText);
}

// Runs the program at path rather than git, passes lines on as they arrive and also keeps them all
// for the response. Failures are ProcessErrors, and a cancel becomes their canceled kind.
ShellStringResponse GitRequest::executeProgramStreaming(const LineHandler& stdoutPipeHandler,
                                                        const LineHandler& stderrPipeHandler,
                                                        EnvPathMode envPathMode,
                                                        const std::shared_ptr<JobMonitor>& monitor) const
{
    const QString program = path.value_or(QString());
    if (monitor)
        monitor->appendCommandLine(program, command);
    auto started = startProgram(program, command, currentDir, envPathMode);
    if (auto* error = std::get_if<ProcessError>(&started))
        return *error;
    const auto& child = std::get<std::shared_ptr<ChildProcess>>(started);
    auto out = std::make_shared<Collected>();
    auto err = std::make_shared<Collected>();
    ChildProcess::Exit exit;
    {
        CancelHook hook(monitor, nullptr, child);
        ReaderGroup readers;
        readers.read(child->takeStdout(), readerOf<StreamLineReader>(), [out, stdoutPipeHandler](const QString& l) {
            stdoutPipeHandler(l);
            out->add(l);
        });
        readers.read(child->takeStderr(), readerOf<StreamLineReader>(), [err, stderrPipeHandler](const QString& l) {
            stderrPipeHandler(l);
            err->add(l);
        });
        exit = child->wait();
        if (!readers.waitFor(10s))
            logError(QStringLiteral("Output pipe semaphore group timeout"));
    }
    if (endedByCancel(*child, exit))
        return ProcessError::of(ProcessError::Kind::canceled);
    return programResult(program, command, exit.status, out->text(), err->text());
}

// Repeats the run while the index is locked, at most retries times after the first. With retries 3
// there are up to 4 runs, with pauses of 500, 1000 and 1500 ms before the repeats; the sleep
// blocks the calling thread.
ExecuteWithCallbackResponse GitRequest::executeRetryingWhileLocked(int retries, ProcessOutputHandler& outputHandler,
                                                                   EnvPathMode envPathMode,
                                                                   const std::shared_ptr<JobMonitor>& monitor) const
{
    const int lastAttempt = std::max(retries, 0);
    for (int attempt = 0;; ++attempt) {
        // The lock test below reads the collected stderr, so text of an earlier attempt must not
        // remain in it.
        outputHandler.clear();
        if (attempt >= 1) {
            monitor->appendOutput(QStringLiteral("\nRepository is locked. Retrying…\n\n"));
            std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
        }
        auto result = executeWithCallback(
            env, envPathMode, [&outputHandler](const QString& l) { outputHandler.handleStdout(l); },
            [&outputHandler](const QString& l) { outputHandler.handleStderr(l); }, monitor);
        // Only a plain exit code can mean a lock; a cancel or a failed start returns at once, and
        // so does the last attempt whatever its error.
        if (result.ok() || result.error().kind != GitResponseError::Kind::errorExitCode || attempt == lastAttempt)
            return result;
        // The exit code result has no text, so the lock is recognised from what the handler
        // gathered, by the same phrases as in isLockedIndexLine().
        const QString err = outputHandler.stderrText();
        if (!(err.startsWith(QLatin1String("fatal: Unable to create")) &&
              err.contains(QLatin1String("index.lock': File exists."))))
            return result;
    }
}

} // namespace krel
