#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

// Runs `work` on a worker thread and hands its answer to `deliver` on the interface thread, unless
// `context` is gone by then.
template <class Work, class Deliver>
void runOffInterface(QObject* context, Work work, Deliver deliver)
{
    QThreadPool::globalInstance()->start([context = QPointer(context), work = std::move(work),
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
