/*
 * Takes log lines from callers and lets one worker thread write them to the file. `write` formats
 * a line on the caller's thread and queues it under the mutex; `run` takes the whole queue and
 * writes it with the mutex released, so callers do not wait for the disk. `flush` waits until the
 * queue is empty and no batch is being written. When the file cannot be opened, no worker starts
 * and both calls return without effect.
 */
#include "platform/FileLogDestination.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krel {

FileLogDestination::FileLogDestination(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the path's last component is a symbolic link, and
    // O_CLOEXEC keeps the descriptor out of programs started later.
    fd_ = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0)
        return;
    ::fchmod(fd_, 0600); // an older file may have been readable by others
    // Started after fd_ is set, and joined before it is closed, so the descriptor can be read
    // without the mutex.
    worker_ = std::thread([this] { run(); });
}

FileLogDestination::~FileLogDestination()
{
    if (worker_.joinable()) {
        {
            // Set under the mutex, so the worker cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }
    if (fd_ >= 0)
        ::close(fd_);
}

QString FileLogDestination::formatLine(const QString& prefix, const QString& file, int line, const QString& message)
{
    return prefix + u'[' + file + u':' + QString::number(line) + QStringLiteral("] > ") + message;
}

void FileLogDestination::write(LogLevel, const QString& prefix, const QString&, const QString& file, int line,
                               const QString& message)
{
    if (fd_ < 0)
        return;
    QByteArray bytes = (formatLine(prefix, file, line, message) + u'\n').toUtf8();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(bytes));
    }
    wake_.notify_one();
}

void FileLogDestination::flush()
{
    std::unique_lock lock(mutex_);
    // An empty queue alone is not enough: the last batch has already left it while its lines are
    // still being written.
    drained_.wait(lock, [this] { return fd_ < 0 || (queue_.empty() && !writing_); });
}

void FileLogDestination::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stopping waits for an empty queue, so lines queued before destruction are still written.
        if (queue_.empty() && stopping_)
            return;
        std::deque<QByteArray> batch;
        batch.swap(queue_);
        // Must be set before the mutex is released, or `flush` could see an empty queue and return
        // too early.
        writing_ = true;
        lock.unlock();
        for (const QByteArray& bytes : batch) {
            qsizetype done = 0;
            while (done < bytes.size()) {
                // A write may take only part of the line: if 60 of 100 bytes go out, the next
                // round asks for the other 40.
                const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break; // a full disk drops the line; logging never fails its caller
                done += n;
            }
        }
        lock.lock();
        writing_ = false;
        // New lines may have arrived while the mutex was released; waiters are then woken after a
        // later batch.
        if (queue_.empty())
            drained_.notify_all();
    }
}

} // namespace krel
