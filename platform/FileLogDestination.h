#pragma once

#include "platform/Log.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace krel {

// Writes "<symbol>[File:line] > message" to a log file on one background thread, in call order.
// The file is emptied when opened and created readable by its owner only, since lines can carry
// paths and remote names of private repositories.
class FileLogDestination : public LogDestination {
public:
    explicit FileLogDestination(const QString& path);
    ~FileLogDestination() override;
    FileLogDestination(const FileLogDestination&) = delete;
    FileLogDestination& operator=(const FileLogDestination&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    void write(LogLevel level, const QString& prefix, const QString& function, const QString& file, int line,
               const QString& message) override;
    // Returns once every line queued so far is in the file.
    void flush() override;

    static QString formatLine(const QString& prefix, const QString& file, int line, const QString& message);

private:
    void run();

    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<QByteArray> queue_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace krel
