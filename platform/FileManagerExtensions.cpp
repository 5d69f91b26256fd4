/*
 * Works out where the application keeps its data and logs, and answers small questions about
 * files. Both folder paths come from xdgBase with the bundle identifier appended, and only
 * applicationSupportUrl creates anything on disk. A missing folder, file or variable shows up as
 * an empty optional.
 */
#include "platform/FileManagerExtensions.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace krel {

// With HOME=/home/u and XDG_DATA_HOME unset, empty or relative, the data base is
// "/home/u/.local/share". Cleaning the path removes a trailing slash, as callers append their own.
std::optional<QString> FileManagerExtensions::xdgBase(const char* variable, const char* fallbackBelowHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative values.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return std::nullopt;
    return QDir::cleanPath(home + u'/' + QLatin1String(fallbackBelowHome));
}

std::optional<QString> FileManagerExtensions::krelApplicationSupportDirectory()
{
    const auto base = xdgBase("XDG_DATA_HOME", ".local/share");
    if (!base) {
        logError(QStringLiteral("Cannot find applicationSupportDirectory in userDomainMask"));
        return std::nullopt;
    }
    return *base + u'/' + bundleIdentifier;
}

std::optional<QString> FileManagerExtensions::applicationSupportUrl(ApplicationSupportFile file)
{
    const auto folder = krelApplicationSupportDirectory();
    if (!folder)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path native(QFile::encodeName(*folder).toStdString());
    // True only when the folder was newly created, so the mode of a folder that already exists is
    // left as it is.
    if (std::filesystem::create_directories(native, error)) {
        // accounts and sessions are private
        std::filesystem::permissions(native, std::filesystem::perms::owner_all, error);
        error.clear();
    }
    // The folder test also catches a path taken by something else. If no error code came with it,
    // the log uses a fixed text.
    if (error || !QFileInfo(*folder).isDir()) {
        const QString reason = error ? QString::fromStdString(error.message()) : QStringLiteral("File exists");
        logError(QStringLiteral("createDirectory failed: ") + reason);
        return std::nullopt;
    }
    return *folder + u'/' + fileName(file);
}

std::optional<QString> FileManagerExtensions::logsDirectory()
{
    const auto base = xdgBase("XDG_STATE_HOME", ".local/state");
    if (!base)
        return std::nullopt;
    return *base + u'/' + bundleIdentifier + QStringLiteral("/Logs");
}

std::optional<qint64> FileManagerExtensions::fileSize(const QString& path)
{
    struct stat st {};
    // A symbolic link is followed, so the size is that of its target. An empty file gives 0, which
    // differs from nothing.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return qint64(st.st_size);
}

std::optional<QDateTime> FileManagerExtensions::modificationDate(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is missing counts as not existing.
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    return info.lastModified();
}

std::optional<QString> FileManagerExtensions::nearestExistingDirectory(const QString& path)
{
    // The search starts at the parent: for "/a/b/c" with only "/a" present, it tries "/a/b" and
    // then returns "/a". Cleaning first keeps a trailing slash from counting as a component of its
    // own.
    QString current = QDir::cleanPath(path);
    for (;;) {
        // Each round shortens the path, so an absolute one ends here at "/" at the latest. An
        // empty path is no folder and gives nothing.
        if (current.isEmpty() || current == u"/") {
            if (QFileInfo(current).isDir())
                return current;
            return std::nullopt;
        }
        const qsizetype slash = current.lastIndexOf(u'/');
        if (slash < 0)
            return std::nullopt; // a relative single component has no parent to search
        // For "/a" the slash is at 0 and cutting there would leave an empty string, so the root is
        // written out.
        current = slash == 0 ? QStringLiteral("/") : current.left(slash);
        if (QFileInfo(current).isDir())
            return current;
    }
}

} // namespace krel
