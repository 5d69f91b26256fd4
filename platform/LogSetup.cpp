#include "platform/LogSetup.h"

#include "platform/ConsoleLogDestination.h"
#include "platform/FileLogDestination.h"
#include "platform/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krel {

namespace {

// What went wrong before a restart is in the previous run's log: it is kept beside the new one.
void keepPreviousLog(const QString& logFile)
{
    const QFileInfo info(logFile);
    const QByteArray kept = QFile::encodeName(info.absolutePath() + u'/' + info.completeBaseName() +
                                              QStringLiteral(".old.") + info.suffix());
    if (std::rename(QFile::encodeName(logFile).constData(), kept.constData()) != 0)
        return;
    // An older file may have been readable by others; a link is left as it is.
    const int fd = ::open(kept.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

} // namespace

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
    keepPreviousLog(*logFile);
    auto file = std::make_shared<FileLogDestination>(*logFile);
    file->outputLevel = LogLevel::Debug;
    if (file->isOpen())
        logger.addDestination(file);
}

} // namespace krel
