#include "platform/LogSetup.h"

#include "platform/ConsoleLogDestination.h"
#include "platform/FileLogDestination.h"
#include "platform/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

void configureLogging(Logger& logger)
{
    const auto folder = FileManagerExtensions::logsDirectory();
    if (!folder)
        return; // no home: everything is dropped
    configureLogging(logger, *folder + QStringLiteral("/Krel.log"));
}

void configureLogging(Logger& logger, const std::optional<QString>& logFile)
{
    if (logger.hasDestinations())
        return;
    auto console = std::make_shared<ConsoleLogDestination>();
    console->outputLevel = LogLevel::Debug;
    logger.addDestination(console);
    if (!logFile)
        return;
    QDir().mkpath(QFileInfo(*logFile).absolutePath());
    auto file = std::make_shared<FileLogDestination>(*logFile);
    file->outputLevel = LogLevel::Debug;
    if (file->isOpen())
        logger.addDestination(file);
}

} // namespace krel
