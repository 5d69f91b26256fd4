#pragma once

#include "Jobs/JobMonitor.h"
#include "Runs/Output/TailReader.h"

#include <QHash>
#include <QString>

#include <memory>

namespace krel {

// Turns the lines Git LFS appends to its progress file (GIT_LFS_PROGRESS) into the progress and
// message of a job's monitor. The file is private to us and removed when the run ends.
class GitLfsProgressHandler {
public:
    explicit GitLfsProgressHandler(std::shared_ptr<JobMonitor> monitor);
    ~GitLfsProgressHandler();
    GitLfsProgressHandler(const GitLfsProgressHandler&) = delete;

    // For the child's GIT_LFS_PROGRESS.
    const QString& tempProgressFile() const { return tempProgressFile_; }
    // Call when git has ended: stops following and deletes the file.
    void cancel();

    void handleProgressLine(const QString& line);
    static QString formatByteCount(qint64 bytes);

private:
    struct FileProgress {
        qint64 downloadedBytes;
        qint64 totalBytes;
    };

    QString tempProgressFile_;
    std::shared_ptr<JobMonitor> jobMonitor_;
    std::shared_ptr<JobMonitor> cancel_ = std::make_shared<JobMonitor>();
    QHash<QString, FileProgress> fileProgresses_;
    std::unique_ptr<TailReader> tailReader_;
};

} // namespace krel
