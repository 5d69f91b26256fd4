#pragma once

#include "Models/CancelationToken.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace krel {

// Follows a file that another process keeps appending to, on a thread of its own, and hands
// every new line to `fallback` until the token is cancelled.
class TailReader {
public:
    explicit TailReader(QString path) : path_(std::move(path)) {}
    TailReader(const TailReader&) = delete;
    ~TailReader();

    void start(std::shared_ptr<CancelationToken> cancel, std::function<void(const QString&)> fallback);
    // Waits until the tail has seen the cancel and closed the file.
    void join();

private:
    static void tail(const QString& path, const CancelationToken& cancel,
                     const std::function<void(const QString&)>& fallback);

    QString path_;
    std::thread thread_;
};

} // namespace krel
