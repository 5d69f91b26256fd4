/*
 * Counts blocks posted to the application's thread, so that wait() can sleep until the count
 * reaches zero or abandon() is called.
 */
#include "RepositoryTab/DeliveryGroup.h"

#include <QCoreApplication>

namespace krel {

void DeliveryGroup::enqueue(std::function<void()> block)
{
    {
        // Counted before posting, so a wait() that follows cannot see zero with this block still
        // queued.
        std::lock_guard lock(mutex_);
        ++pending_;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [group = shared_from_this(), block = std::move(block)] {
            block();
            std::lock_guard lock(group->mutex_);
            --group->pending_;
            group->condition_.notify_all();
        },
        Qt::QueuedConnection);
}

void DeliveryGroup::wait()
{
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return pending_ == 0 || abandoned_; });
}

void DeliveryGroup::abandon()
{
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    condition_.notify_all();
}

} // namespace krel
