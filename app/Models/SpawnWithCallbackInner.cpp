/*
 * Runs a child program through the core library's C interface, either streaming its output to
 * handlers or collecting it into the caller's struct. spawn() shares a kill token with the
 * monitor, checks the folder and the program, then stays in the core call while forwardChunk()
 * decodes each chunk and hands it on. Both ways of running pass UTF-8 copies that live until the
 * core call returns. A core status other than BT_OK has its text in lastCoreError().
 */
#include "Models/SpawnWithCallbackInner.h"
#include "Models/OutputText.h"
#include "bt.h"
#include "platform/Log.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <vector>

namespace krel {

namespace {

// NUL-terminated UTF-8 copies that stay valid for the whole core call.
class CStrings {
public:
    explicit CStrings(const QStringList& list)
    {
        for (const QString& s : list)
            bytes_.push_back(s.toUtf8());
        // Pointers are collected in a second pass, once `bytes_` has stopped growing; they point
        // into its elements, so the two vectors must live and die together.
        for (const QByteArray& b : bytes_)
            ptrs_.push_back(b.constData());
    }
    const char* const* data() const { return ptrs_.data(); }
    size_t size() const { return ptrs_.size(); }

private:
    std::vector<QByteArray> bytes_;
    std::vector<const char*> ptrs_;
};

// Shared with the monitor's kill action, which may outlive the run.
struct ProcessTokenBox {
    // One token per box: it is freed when the last holder lets go, be it spawn() or the action
    // stored in the monitor.
    BtProcessCancellationToken token = bt_process_cancellation_token_new();
    ~ProcessTokenBox() { bt_process_cancellation_token_free(&token); }
};

void forwardChunk(void* context, uint8_t stream, const uint8_t* data, size_t len)
{
    if (!context || !data) {
        logError(QStringLiteral("Invalid callback arguments when running long process"));
        return;
    }
    // The context is the object whose spawn() is still waiting in the core call, so its handlers
    // are alive here.
    const auto* run = static_cast<const SpawnWithCallbackInner*>(context);
    // Chunks are whole lines, so decoding them one by one loses nothing.
    const auto text = OutputText::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(len)));
    // Stream 0 is standard output; any other number goes to the stderr handler.
    const auto& handler = stream != 0 ? run->stderrHandler : run->stdoutHandler;
    if (!handler) {
        logWarning(QStringLiteral("Callback target is invalid"));
        return;
    }
    // decode() has a Latin-1 fallback and always yields a value, so the dereference needs no
    // check.
    handler(*text);
}

} // namespace

QString SpawnWithCallbackInner::lastCoreError()
{
    std::vector<uint8_t> buffer(4096);
    int64_t n = bt_get_last_error(buffer.data(), buffer.size());
    // A negative result is the bitwise complement of the size needed: -5001 gives ~n = 5000, and
    // the second call gets a buffer of that size.
    if (n < 0) {
        buffer.resize(size_t(~n));
        n = bt_get_last_error(buffer.data(), buffer.size());
    }
    // If the second call is negative too, the length is clamped to 0 and the text comes out empty.
    return QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()), qsizetype(std::max<int64_t>(n, 0)));
}

uint32_t SpawnWithCallbackInner::runProcess(const QString& path, const std::optional<QString>& currentDir,
                                            const QStringList& arguments, const QStringList& env,
                                            const std::optional<QByteArray>& stdinData, BtProcessOutput* output)
{
    const QByteArray program = path.toUtf8();
    const QByteArray dir = currentDir ? currentDir->toUtf8() : QByteArray();
    const CStrings args(arguments), envs(env);
    const auto* input = stdinData ? reinterpret_cast<const uint8_t*>(stdinData->constData()) : nullptr;
    // An absent folder or input is passed as a null pointer, while input that is present but empty
    // is a valid pointer with size 0.
    return bt_run_process(program.constData(), currentDir ? dir.constData() : nullptr, args.data(), args.size(),
                          envs.data(), envs.size(), input, stdinData ? size_t(stdinData->size()) : 0, output)
        .rawValue;
}

RunResponse<SpawnExit, ProcessError> SpawnWithCallbackInner::spawn() const
{
    auto box = std::make_shared<ProcessTokenBox>();
    if (monitor) {
        monitor->setCancelationAction([box] {
            if (bt_process_cancellation_token_kill(&box->token).rawValue != BT_OK)
                logError("Failed to kill process: [bt] " + lastCoreError());
        });
        // A cancel that came before the action existed still stops this run.
        if (monitor->state() == JobMonitorState::canceled)
            (void)bt_process_cancellation_token_kill(&box->token);
    }
    // Its destructor runs on each return below, so the monitor drops the action, and with it its
    // share of the token, however the run ends.
    struct ClearAction {
        const std::shared_ptr<JobMonitor>& monitor;
        ~ClearAction()
        {
            if (monitor)
                monitor->setCancelationAction(nullptr);
        }
    } clearAction{monitor};

    if (currentDir && !QFileInfo(*currentDir).isDir()) {
        logError("Working directory '" + *currentDir + "' doesn't exist");
        return ProcessError::of(ProcessError::Kind::workingDirectoryNotExists, *currentDir);
    }
    // Folders usually carry the execute permission too, so they are ruled out separately.
    if (!QFileInfo(path).isExecutable() || QFileInfo(path).isDir()) {
        logWarning("'" + path + "' is not executable");
        return ProcessError::of(ProcessError::Kind::launchPathIsNotExecutable, path);
    }
    const QByteArray program = path.toUtf8();
    const QByteArray dir = currentDir ? currentDir->toUtf8() : QByteArray();
    const CStrings args(arguments), envs(env);
    const auto* input = stdinData ? reinterpret_cast<const uint8_t*>(stdinData->constData()) : nullptr;
    int32_t exitCode = 0;
    // The const_cast only satisfies the callback's `void*`; forwardChunk() casts back to const and
    // changes nothing.
    const uint32_t status =
        bt_spawn_process(program.constData(), currentDir ? dir.constData() : nullptr, args.data(), args.size(),
                         envs.data(), envs.size(), input, stdinData ? size_t(stdinData->size()) : 0,
                         const_cast<SpawnWithCallbackInner*>(this), forwardChunk, &box->token, &exitCode)
            .rawValue;
    if (status == BT_CANCELED) {
        (void)lastCoreError(); // consumed: the cancel is the outcome
        // The exit code 0 is a filler here, so callers must look at `canceled` before they read it
        // as success.
        return SpawnExit{0, true};
    }
    if (status != BT_OK)
        return ProcessError::of(ProcessError::Kind::btError, lastCoreError());
    // A nonzero exit code still counts as a successful response; ProcessError is kept for runs
    // that the checks or the core refused.
    return SpawnExit{exitCode, false};
}

} // namespace krel
