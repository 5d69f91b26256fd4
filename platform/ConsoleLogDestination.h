#pragma once

#include "platform/Log.h"

#include <cstdio>

namespace krel {

// Writes "<symbol>> message" to a stream (standard error by default) on the calling thread.
class ConsoleLogDestination : public LogDestination {
public:
    explicit ConsoleLogDestination(std::FILE* stream = stderr);
    void write(LogLevel level, const QString& prefix, const QString& function, const QString& file, int line,
               const QString& message) override;

    static QString formatLine(const QString& prefix, const QString& message);

private:
    std::FILE* stream_;
};

} // namespace krel
