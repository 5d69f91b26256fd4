#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace krel {

// The running instance answers once it has opened what the request names; a hung one must not
// hang the launch.
inline constexpr int handOverTimeoutMs = 10000;

struct HandOver {
    enum class Status {
        noInstance, // nobody owns the name (any more): this launch runs the application itself
        opened,     // the running instance carried the request out
        refused,    // it answered, but what the request names could not be opened: `message` says why
        noAnswer,   // it owns the name but did not answer in time
    };
    Status status = Status::noInstance;
    QString message;
};

// A later launch's request, handed to the running instance before this process has built its
// application object (which costs more than the whole hand-over). An instance that quits while
// the request is on its way drops the name without answering; the request then goes to whoever
// owns the name next, or comes back as `noInstance`.
// `startupId` is the desktop's startup notification of this launch, which the instance ends.
// `inTerminal`: the launch tells a failure in its terminal, so the instance need not show it.
HandOver handOverToRunningInstance(const QString& serviceName, const QString& workingDirectory,
                                   const QStringList& arguments, const QByteArray& startupId, bool inTerminal);

} // namespace krel
