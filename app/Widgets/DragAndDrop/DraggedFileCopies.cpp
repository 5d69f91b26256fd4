/*
 * A worker makes the copies and publishes their URLs in a state it shares with the mime data; a
 * request for the URL list blocks until they are there. Since both hold the state by shared
 * pointer, the mime data may be destroyed while the worker still runs.
 */
#include "Widgets/DragAndDrop/DraggedFileCopies.h"

#include "Jobs/WorkerPool.h"
#include "platform/GuiThreadWait.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace krel {

namespace {
const QString uriListType = QStringLiteral("text/uri-list");
} // namespace

struct DraggedFileCopies::Copies {
    std::mutex mutex;
    std::condition_variable made;
    // No value means the worker is not done; an empty list is a finished result.
    std::optional<QList<QUrl>> urls;
};

DraggedFileCopies::DraggedFileCopies(std::function<QList<QUrl>()> make)
{
    if (!make)
        return;
    copies_ = std::make_shared<Copies>();
    krel::WorkerPool::shared().start([copies = copies_, make = std::move(make)] {
        // Runs before the lock is taken, so copiesReady() never waits for the copying itself.
        QList<QUrl> urls = make();
        const std::lock_guard lock(copies->mutex);
        copies->urls = std::move(urls);
        copies->made.notify_all();
    });
}

bool DraggedFileCopies::copiesReady() const
{
    if (!copies_)
        return true;
    const std::lock_guard lock(copies_->mutex);
    return copies_->urls.has_value();
}

QStringList DraggedFileCopies::formats() const
{
    QStringList types = QMimeData::formats();
    // Offered before the copies exist, so that a target can accept the drag meanwhile.
    if (copies_)
        types.append(uriListType);
    return types;
}

bool DraggedFileCopies::hasFormat(const QString& type) const
{
    return formats().contains(type);
}

QVariant DraggedFileCopies::retrieveData(const QString& type, QMetaType preferredType) const
{
    if (type != uriListType || !copies_)
        return QMimeData::retrieveData(type, preferredType);
    std::unique_lock lock(copies_->mutex);
    if (!copies_->urls) {
        const auto wait = krel::GuiThreadWait::onDisk(QStringLiteral("the files of a drop"));
        // Waiting releases the mutex, which the worker needs to publish; the condition guards
        // against spurious wake-ups.
        copies_->made.wait(lock, [this] { return copies_->urls.has_value(); });
    }
    QList<QVariant> urls;
    for (const QUrl& url : *copies_->urls)
        urls.append(url);
    return urls;
}

} // namespace krel
