#pragma once

#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

// One child of the core's process runner: leader of its own process group, with its environment
// set on top of ours. Core results are copied into Qt values and freed before a call returns.
class BtProcess {
public:
    struct Command {
        QString program;
        std::optional<QString> currentDir;
        QStringList arguments;
        QList<QPair<QString, QString>> environment; // later pairs win
        std::optional<QByteArray> input = {};       // absent or empty: the null device
        std::optional<QString> outputFile = {};     // standard output written straight into it
    };

    struct Output {
        int status = 0; // 128 + the signal number when a signal ended the child
        QByteArray out;
        QByteArray err;
    };

    enum class Stream { out, err };
    // A line with its terminator (standard output ends lines at LF, standard error also at CR);
    // valid only during the call. Calls come one at a time, from the runner's reader threads.
    using OnLine = std::function<void(Stream, QByteArrayView)>;

    explicit BtProcess(Command command);

    // Runs the child to its end and returns both outputs whole; a kill cannot reach it.
    krel::GitResult<Output> collect() const;
    // Hands the output lines on while the child runs; its status, or `canceled` when the signal of
    // a cancel ended it. Reading stops 10 seconds after the child's exit (logged), so that processes
    // it left behind holding the pipes cannot keep the run.
    krel::GitResult<int> stream(const OnLine& onLine) const;

    // Interrupts the child's whole group (SIGINT), at once or as soon as it starts, so that git
    // removes its lock files; a group still there a few seconds later is killed. The function may
    // be kept and called from any thread, also after the run.
    std::function<void()> interrupter() const;

private:
    struct Token;

    Command command_;
    std::shared_ptr<Token> token_;
};

} // namespace krel
