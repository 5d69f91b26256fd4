#pragma once

#include "Jobs/WorkerPool.h"

#include <QCoreApplication>
#include <QPointer>

namespace krel {

// Runs `work` on the process's worker threads and hands its answer to `deliver` on the interface
// thread, unless `context` is gone by then. Work that can be stopped asks a JobMonitor it captured.
template <class Work, class Deliver>
void runOffInterface(QObject* context, Work work, Deliver deliver)
{
    WorkerPool::shared().start([context = QPointer(context), work = std::move(work),
                                deliver = std::move(deliver)]() mutable {
        auto answer = work();
        // Posted to the application, which outlives every view; the context is checked there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context, deliver = std::move(deliver), answer = std::move(answer)] {
                if (context)
                    deliver(answer);
            },
            Qt::QueuedConnection);
    });
}

} // namespace krel
