#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace krel {

// A child started for a git run: leader of its own process group, input from a pipe or the
// null device, output to pipes. The group can be interrupted from any thread until the child
// has been reaped, never after, so a signal cannot reach a reused id.
class ChildProcess {
public:
    struct Options {
        QString program;
        QStringList arguments;
        QProcessEnvironment environment;
        std::optional<QString> currentDir;
        bool pipeStdin = false;
        bool pipeStderr = true; // else it stays ours
    };

    struct Exit {
        int status = 0; // 128 + the signal number when a signal ended the child
        bool signaled = false;
    };

    struct Collected {
        QByteArray out;
        QByteArray err;
    };

    // The started child, or nothing with the system's reason in `error`.
    static std::shared_ptr<ChildProcess> start(const Options& options, QString* error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;

    int takeStdin();
    int takeStdout();
    int takeStderr();

    // SIGINT to the child's group, as a terminal's Ctrl-C would send.
    void interrupt();
    bool wasInterrupted() const;

    // Writes `input` (when piped) while reading both outputs to their ends.
    Collected collect(const QByteArray& input);
    Exit wait();

private:
    ChildProcess() = default;

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    mutable std::mutex mutex_;
    bool exited_ = false;
    bool interrupted_ = false;
};

} // namespace krel
