#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace krel {

enum class LogLevel { Verbose, Debug, Info, Notice, Warning, Error, Severe };

// One place a log line can go (console, file, a test's capture).
class LogDestination {
public:
    virtual ~LogDestination() = default;
    LogLevel outputLevel = LogLevel::Debug;
    // `prefix` is the level's symbol; `file` the caller's file name without folders.
    virtual void write(LogLevel level, const QString& prefix, const QString& function, const QString& file, int line,
                       const QString& message) = 0;
    // Returns once every line written so far has reached its place.
    virtual void flush() {}
};

// The application-wide logger: writes nothing until destinations are added.
class Logger {
public:
    static Logger& instance();

    bool outputs(LogLevel level) const;
    void addDestination(std::shared_ptr<LogDestination> destination);
    void removeDestination(const std::shared_ptr<LogDestination>& destination);
    bool hasDestinations() const;
    // Credentials in the message are redacted before any destination sees it.
    void log(LogLevel level, const char* function, const char* file, int line, const QString& message);
    // Before the process ends without running destructors.
    void flush();

    static QString symbol(LogLevel level);

private:
    Logger() = default;
    struct State;
    std::shared_ptr<State> state_ = makeState();
    static std::shared_ptr<State> makeState();
};

} // namespace krel

// The message expression is evaluated only when some destination takes the level.
#define KREL_LOG(level, message)                                                         \
    do {                                                                                 \
        auto& krelLogger_ = ::krel::Logger::instance();                                  \
        if (krelLogger_.outputs(level))                                                  \
            krelLogger_.log(level, __func__, __FILE__, __LINE__, (message));             \
    } while (0)

#define logVerbose(message) KREL_LOG(::krel::LogLevel::Verbose, message)
#define logDebug(message) KREL_LOG(::krel::LogLevel::Debug, message)
#define logInfo(message) KREL_LOG(::krel::LogLevel::Info, message)
#define logWarning(message) KREL_LOG(::krel::LogLevel::Warning, message)
#define logError(message) KREL_LOG(::krel::LogLevel::Error, message)
