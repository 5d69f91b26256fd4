#pragma once

#include "platform/Log.h"

#include <QMutex>
#include <QStringList>

#include <memory>

namespace krel::test {

// Collects error-level log lines written while it is alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

} // namespace krel::test
