/*
 * Follows one Git LFS run through a temporary file: the constructor creates it and starts a tail,
 * the lines read there update the job's monitor, and cancel() stops the tail and deletes the file.
 * The tail has a stop monitor of its own, so canceling the job does not end it. Byte counts are
 * remembered by file name, so that one percentage can cover several files.
 */
#include "Runs/Environment/PrivateTempDir.h"
#include "Runs/Output/GitLfsProgressHandler.h"
#include "platform/Log.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

namespace krel {

GitLfsProgressHandler::GitLfsProgressHandler(std::shared_ptr<JobMonitor> monitor) : jobMonitor_(std::move(monitor))
{
    tempProgressFile_ =
        PrivateTempDir::path() + '/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Exists before git starts, readable by us alone.
    const int fd = ::open(tempProgressFile_.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The descriptor served only to create the file. The tail opens the path itself, once, so the
    // file has to exist before start().
    if (fd >= 0)
        ::close(fd);
    tailReader_ = std::make_unique<TailReader>(tempProgressFile_);
    // Lines are handled on the tail's thread; the handler outlives it (cancel() joins it).
    tailReader_->start(cancel_, [this](const QString& line) { handleProgressLine(line); });
    logInfo("Temp LFS progress file: " + tempProgressFile_);
}

GitLfsProgressHandler::~GitLfsProgressHandler() { cancel(); }

void GitLfsProgressHandler::cancel()
{
    // The order matters: join() would not return from a tail that was not told to stop, and a tail
    // that has yet to open the file would lose its lines if the file went first.
    cancel_->cancel();
    tailReader_->join();
    QFile::remove(tempProgressFile_);
}

void GitLfsProgressHandler::handleProgressLine(const QString& line)
{
    // "download 2/4 500/1000 big.bin" fills groups 1 to 6 with download, 2, 4, 500, 1000 and
    // big.bin. The name comes last, so it may contain spaces.
    static const QRegularExpression pattern(QStringLiteral(R"(^(.+?)\s{1}(\d+)\/(\d+)\s{1}(\d+)\/(\d+)\s{1}(.+)$)"));
    const auto match = pattern.match(line);
    if (!match.hasMatch()) {
        jobMonitor_->appendOutput(line + '\n');
        return;
    }
    const QString operation = match.captured(1);
    const QString fileName = match.captured(6);
    // Digits too large for 64 bits give nothing, and the callers then fall back to 1.
    auto number = [&](int group) -> std::optional<qint64> {
        bool ok = false;
        const qint64 value = match.captured(group).toLongLong(&ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    const qint64 count = number(3).value_or(1);
    const qint64 fileCount = count < 2 ? 1 : count;
    const qint64 bytesSoFar = number(4).value_or(1);
    const qint64 size = number(5).value_or(1);
    // An empty file counts as one byte, which keeps the division below from dividing by zero.
    const qint64 fileSize = size < 2 ? 1 : size;
    // With a single file, entries left from earlier names would push the sum past that file's own
    // share.
    if (fileCount == 1)
        fileProgresses_.clear();
    fileProgresses_.insert(fileName, FileProgress{bytesSoFar, fileSize});
    double progress = 0;
    // Files weigh the same whatever their size: of 4 files, one complete and one at 500 of 1000
    // bytes give 0.25 + 0.125, reported as 37.5.
    for (const auto& entry : std::as_const(fileProgresses_))
        progress += (1.0 / double(fileCount)) * (double(entry.downloadedBytes) / double(entry.totalBytes));
    const QString message = operation + ' ' + fileName + " (" + formatByteCount(bytesSoFar) + " of " +
                            formatByteCount(fileSize) + ")" + QChar(0x2026);
    // A line still on its way when the job was cancelled must not revive it.
    if (jobMonitor_->isCanceled())
        return;
    jobMonitor_->update(progress * 100, message, JobMonitorState::inProgress);
}

QString GitLfsProgressHandler::formatByteCount(qint64 bytes)
{
    if (bytes == 0)
        return QStringLiteral("Zero bytes");
    if (std::llabs(bytes) < 1000)
        return QString::number(bytes) + (std::llabs(bytes) == 1 ? " byte" : " bytes");
    static const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes);
    int unit = -1;
    // 1234567 is divided twice, to 1.234567 with unit 1, and becomes "1.2 MB".
    while (std::abs(value) >= 1000 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    // Whole kilobytes, one decimal for megabytes, two beyond, as file sizes are usually shown.
    const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    QString number = QString::number(value, 'f', decimals);
    // "2.0" shrinks to "2", while the check for a point protects the zeros of a whole number such
    // as "100".
    if (number.contains('.')) {
        while (number.endsWith('0'))
            number.chop(1);
        if (number.endsWith('.'))
            number.chop(1);
    }
    return number + ' ' + units[unit];
}

} // namespace krel
