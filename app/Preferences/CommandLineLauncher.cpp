/*
 * Manages the symbolic link that makes the launcher reachable as `krel`, and asks such a command
 * for its version. Installing and uninstalling both look at the link's target to decide whether
 * they may touch what is at the path, and answer an error text or nothing. The version query runs
 * the program on the calling thread while a second thread cuts it off at the timeout.
 */
#include "Preferences/CommandLineLauncher.h"

#include "Jobs/JobMonitor.h"
#include "Jobs/WorkerTasks.h"
#include "Runs/Environment/AppResources.h"
#include "Runs/GitRequest.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStandardPaths>

#include <condition_variable>
#include <mutex>

namespace krel {

namespace {

const QString launcherName = QStringLiteral("krel_cli");

// Only the target's file name counts, so a link to a launcher in another folder, or to one that no
// longer exists, is still ours.
bool isOurLink(const QFileInfo& file)
{
    return file.isSymLink() && QFileInfo(file.symLinkTarget()).fileName() == launcherName;
}

} // namespace

QString CommandLineLauncher::installPath()
{
    return QDir::homePath() + QStringLiteral("/.local/bin/krel");
}

QString CommandLineLauncher::launcherPath()
{
    return AppResources::resourcePath(launcherName);
}

QString CommandLineLauncher::commandFromElsewhere()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("krel"));
    // Compares the paths without resolving links: our command is known by where it lies, not by
    // the launcher behind it.
    if (found.isEmpty() || QFileInfo(found).absoluteFilePath() == QFileInfo(installPath()).absoluteFilePath())
        return {};
    return found;
}

std::optional<QString> CommandLineLauncher::installedVersion(const QString& path, std::chrono::milliseconds timeout)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    auto stop = std::make_shared<JobMonitor>();
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Stops a launcher that does not answer in time.
    WorkerTasks watchdog;
    watchdog.start([&] {
        std::unique_lock lock(mutex);
        // The condition is tested before the first wait, so a run that ended before this thread
        // got here is noticed and nothing is cancelled.
        if (!done.wait_for(lock, timeout, [&] { return finished; }))
            stop->cancel();
    });
    GitRequest request;
    request.path = path;
    request.command = {QStringLiteral("--version")};
    const GitResponse response = request.run({.stop = stop, .silent = true});
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    // The watchdog uses the locals above by reference, so it must end before this method returns.
    watchdog.waitForDone();
    if (!response.ok())
        return std::nullopt;
    // Krel's version; an older launcher printed a protocol number.
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    const QString version = response.value().stdoutText.trimmed();
    // "1.2.3" and "4" match; "krel 1.2" and "1." do not.
    return versionPattern.match(version).hasMatch() ? std::optional(version) : std::nullopt;
}

std::optional<QString> CommandLineLauncher::install(const QString& launcher, const QString& target)
{
    logInfo(QStringLiteral("Installing cli tool..."));
    // Checked before anything is removed, so a missing launcher leaves an existing link in place.
    if (!QFileInfo(launcher).isExecutable()) {
        const QString error = QStringLiteral("Cannot find '%1' resource.").arg(launcherName);
        logError(error);
        return error;
    }
    const QFileInfo existing(target);
    // exists() follows links and is false for a dangling one, hence the second test.
    if (existing.exists() || existing.isSymLink()) {
        if (!isOurLink(existing)) {
            const QString error = QStringLiteral("Can't install cli tool: '%1' already exists.").arg(target);
            logError(error);
            return error;
        }
        // QFile::link does not replace an existing file, so the old link goes first.
        QFile::remove(target);
    }
    QDir().mkpath(existing.path());
    if (!QFile::link(launcher, target)) {
        const QString error = QStringLiteral("Can't install cli tool at '%1'.").arg(target);
        logError(error);
        return error;
    }
    logInfo(QStringLiteral("Cli tool installed successfully."));
    return std::nullopt;
}

std::optional<QString> CommandLineLauncher::uninstall(const QString& target)
{
    logInfo(QStringLiteral("Uninstalling cli tool..."));
    const QFileInfo existing(target);
    if (!existing.exists() && !existing.isSymLink())
        return std::nullopt;
    if (!isOurLink(existing) || !QFile::remove(target)) {
        const QString error = QStringLiteral("Can't uninstall cli tool: '%1' is not the Krel launcher.").arg(target);
        logError(error);
        return error;
    }
    logInfo(QStringLiteral("Cli tool uninstalled successfully."));
    return std::nullopt;
}

} // namespace krel
