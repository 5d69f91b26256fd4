#pragma once

#include "Jobs/WorkerPool.h"

#include <QCoreApplication>
#include <QPointer>

#include <source_location>
#include <type_traits>

namespace krel {

// Calls `deliver` on the interface thread, unless `context` is gone by then. Callable from any
// thread; what one thread posts arrives in the order posted.
template <class Deliver>
void postToInterface(QPointer<QObject> context, Deliver deliver)
{
    // Posted to the application, which outlives every view; the context is checked there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = std::move(context), deliver = std::move(deliver)]() mutable {
            if (context)
                deliver();
        },
        Qt::QueuedConnection);
}

// Runs `work` on the process's worker threads and hands its answer to `deliver` on the interface
// thread, unless `context` is gone by then; work without an answer calls `deliver()`. Work that
// can be stopped asks a JobMonitor it captured.
template <class Work, class Deliver>
void runOffInterface(QObject* context, Work work, Deliver deliver,
                     std::source_location from = std::source_location::current())
{
    WorkerPool::shared().start([context = QPointer<QObject>(context), work = std::move(work),
                                deliver = std::move(deliver)]() mutable {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            postToInterface(context, std::move(deliver));
        } else {
            postToInterface(context, [deliver = std::move(deliver), answer = work()]() mutable { deliver(answer); });
        }
    }, {}, from);
}

} // namespace krel
