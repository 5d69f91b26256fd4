/*
 * Finds this process's running children by scanning /proc for entries that name it as parent, then
 * signals them or polls until none is left. No list is kept: every scan starts afresh, so it also
 * sees children started since the last one. The one shared state is a flag that signalAll() sets
 * and nothing here clears.
 */
#include "platform/ChildProcessGroups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <atomic>
#include <csignal>
#include <vector>

#include <unistd.h>

namespace krel {

namespace {

std::atomic_bool signalled{false};

// Running children: a zombie has ended and only waits for its runner to collect it.
std::vector<pid_t> runningChildren()
{
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        const pid_t pid = pid_t(entry.toInt(&isProcess));
        if (!isProcess)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …"; the name may hold spaces and parentheses.
        const QByteArray text = stat.readAll();
        // Cutting after the last ')' keeps a name from shifting the fields: "7 (a) b) S 42" gives
        // "S" and "42".
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toInt() == self)
            children.push_back(pid);
    }
    return children;
}

} // namespace

void ChildProcessGroups::signalAll(int signal)
{
    // Set before the first signal goes out, so whoever sees a child die from it already finds
    // signalledAll() true.
    signalled = true;
    // A negative pid addresses a whole group. A child that leads no group is signalled alone, as
    // its group may be this process's own.
    for (const pid_t child : runningChildren())
        ::kill(::getpgid(child) == child ? -child : child, signal);
}

bool ChildProcessGroups::signalledAll()
{
    return signalled;
}

bool ChildProcessGroups::waitUntilNoneRun(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout.count());
    while (!runningChildren().empty()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace krel
