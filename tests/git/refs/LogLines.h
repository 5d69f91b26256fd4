#pragma once

#include "platform/Log.h"

#include <QMutex>
#include <QStringList>

#include <memory>

namespace krel::test {

// Collects warning and error log lines written while it is alive.
class LogLines {
public:
    LogLines();
    ~LogLines();
    QStringList lines() const;

private:
    struct Sink;
    std::shared_ptr<Sink> sink_;
};

} // namespace krel::test
