/*
 * Passes each log line to the registered destinations whose level admits it. The list of
 * destinations is shared state behind a mutex. Logging and flushing copy the list under the lock
 * and call the destinations after releasing it.
 */
#include "platform/Log.h"

#include "platform/Redact.h"

#include <QFileInfo>
#include <QMutex>

#include <vector>

namespace krel {

struct Logger::State {
    mutable QMutex mutex;
    std::vector<std::shared_ptr<LogDestination>> destinations;
};

// Defined here because make_shared needs the complete State, which the header only declares.
std::shared_ptr<Logger::State> Logger::makeState() { return std::make_shared<State>(); }

Logger& Logger::instance()
{
    static Logger* logger = new Logger; // never released: logging may run during exit
    return *logger;
}

// KREL_LOG asks this first and skips building the message on false. One willing destination is
// enough, so log() has to check each level again.
bool Logger::outputs(LogLevel level) const
{
    QMutexLocker lock(&state_->mutex);
    for (const auto& d : state_->destinations)
        if (level >= d->outputLevel)
            return true;
    return false;
}

void Logger::addDestination(std::shared_ptr<LogDestination> destination)
{
    QMutexLocker lock(&state_->mutex);
    state_->destinations.push_back(std::move(destination));
}

void Logger::removeDestination(const std::shared_ptr<LogDestination>& destination)
{
    QMutexLocker lock(&state_->mutex);
    std::erase(state_->destinations, destination);
}

bool Logger::hasDestinations() const
{
    QMutexLocker lock(&state_->mutex);
    return !state_->destinations.empty();
}

void Logger::flush()
{
    std::vector<std::shared_ptr<LogDestination>> destinations;
    {
        // The lock covers only the copy. A slow flush then holds up no other thread, and a
        // destination that logs does not deadlock on this non-recursive mutex. The copied pointers
        // keep a destination alive even if it is removed meanwhile.
        QMutexLocker lock(&state_->mutex);
        destinations = state_->destinations;
    }
    for (const auto& destination : destinations)
        destination->flush();
}

QString Logger::symbol(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return QStringLiteral("◽️");
    case LogLevel::Info:
        return QStringLiteral("🔷");
    case LogLevel::Warning:
        return QStringLiteral("⚠️");
    case LogLevel::Error:
        return QStringLiteral("❌");
    case LogLevel::Severe:
        return QStringLiteral("‼️");
    // These two levels have no symbol, so their prefix is an empty string.
    case LogLevel::Verbose:
    case LogLevel::Notice:
        break;
    }
    return {};
}

void Logger::log(LogLevel level, const char* function, const char* file, int line, const QString& message)
{
    std::vector<std::shared_ptr<LogDestination>> targets;
    {
        QMutexLocker lock(&state_->mutex);
        targets = state_->destinations;
    }
    const QString prefix = symbol(level);
    // Cuts the folders and the last suffix from the path: "platform/Log.cpp" becomes "Log".
    const QString fileName = QFileInfo(QString::fromUtf8(file)).completeBaseName();
    const QString functionName = QString::fromUtf8(function);
    // Redacted once, before the loop, so that every destination gets the same cleaned text.
    const QString text = redactSecrets(message);
    for (const auto& d : targets)
        if (level >= d->outputLevel)
            d->write(level, prefix, functionName, fileName, line, text);
}

} // namespace krel
