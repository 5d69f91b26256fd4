#pragma once

#include "Jobs/JobMonitor.h"
#include "Models/ProcessError.h"
#include "Models/RunResponse.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct BtProcessOutput;

namespace krel {

// How a core-runner child ended: its exit code, or stopped through the monitor's cancel.
struct SpawnExit {
    int exitCode = 0;
    bool canceled = false;
};

// One streaming run through the core library's process runner: decoded output chunks go to the
// handlers on the runner's reader threads, and cancelling the monitor kills the child's group.
struct SpawnWithCallbackInner {
    using Handler = std::function<void(const QString&)>;

    QString path;
    std::optional<QString> currentDir;
    QStringList arguments;
    QStringList env; // name, value, name, value, …
    std::optional<QByteArray> stdinData;
    Handler stdoutHandler;
    Handler stderrHandler;
    std::shared_ptr<JobMonitor> monitor;

    RunResponse<SpawnExit, ProcessError> spawn() const;

    // The collecting core run; fills `output` on success (free it with bt_free_process_output).
    // Returns the core status; the text of a failure is `lastCoreError()`.
    static uint32_t runProcess(const QString& path, const std::optional<QString>& currentDir,
                               const QStringList& arguments, const QStringList& env,
                               const std::optional<QByteArray>& stdinData, BtProcessOutput* output);
    // The calling thread's last core error.
    static QString lastCoreError();
};

} // namespace krel
