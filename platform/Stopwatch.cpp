#include "platform/Stopwatch.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QThread>

namespace krel {

Stopwatch::Stopwatch(QString target, Clock::time_point start)
    : start_(start)
    , target_(std::move(target))
{
}

qint64 Stopwatch::elapsedMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

bool Stopwatch::onMainThread()
{
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QString Stopwatch::formatLine(qint64 milliseconds, bool mainThread, const QString& target)
{
    return (mainThread ? QStringLiteral("*") : QStringLiteral(" ")) + QStringLiteral("%1").arg(milliseconds, 4)
        + u' ' + target;
}

void Stopwatch::traceElapsedTime() const
{
    const qint64 ms = elapsedMilliseconds();
    const bool main = onMainThread();
    if (isSlow(ms, main))
        logDebug(formatLine(ms, main, target_));
}

void Stopwatch::logElapsed() const { logInfo(formatLine(elapsedMilliseconds(), onMainThread(), target_)); }

} // namespace krel
