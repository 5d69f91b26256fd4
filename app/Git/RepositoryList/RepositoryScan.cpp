/*
 * Searches folder trees for repositories on a worker thread and feeds them to the list on the GUI
 * thread. rescan and scanFolder copy the settings first, then hand their search to run, which
 * starts it on the worker pool. Walk reports each repository through a callback that stores it in
 * a shared Pending, and flushes queued to the GUI thread move the stored paths into the list. A
 * last queued call saves the list and passes on the count, so it has to be posted after the walk
 * has ended.
 */
#include "Git/RepositoryList/RepositoryScan.h"

#include "Git/Commands/Repository/Repository.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Jobs/WorkerPool.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QPointer>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace krel {

namespace {

// The size check keeps a lone "/" whole, so the root stays a usable path, while "/work//" becomes
// "/work".
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The walk works on the file system's bytes: no text conversion for the folders it passes.
class Walk {
public:
    // Keeps references to `found` and `result`, so both must outlive the walk. The ignore entries
    // are encoded once here because visit compares bytes.
    Walk(const QStringList& ignore, const RepositoryScan::Found& found, QStringList& result)
        : found_(found), result_(result)
    {
        for (const QString& entry : ignore)
            ignore_.push_back(QFile::encodeName(entry));
    }

    // `level` counts down: with depth 2 the start folder is listed at 2, its children at 1, and
    // the grandchildren arrive with 0 and return unopened.
    void visit(const QByteArray& folder, int level)
    {
        if (level <= 0 || ignored(folder))
            return;
        DIR* listing = ::opendir(folder.constData());
        if (!listing) {
            logWarning(QStringLiteral("Cannot list '") + QFile::decodeName(folder) + QStringLiteral("': ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // The root already ends with "/"; adding another would give "//name", which no ignore
        // entry written as "/name" would match.
        const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
        // Subfolders wait here until the listing is closed. That leaves one directory handle open
        // however deep the recursion goes, and a ".git" met late in the listing can still discard
        // them all.
        std::vector<QByteArray> queued;
        bool isRepository = false;
        while (const dirent* entry = ::readdir(listing)) {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            QByteArray child = prefix + name;
            if (ignored(child))
                continue;
            const unsigned char type = entryType(*entry, child);
            const bool isGit = std::strcmp(name, ".git") == 0;
            if (type == DT_DIR) {
                // A ".git" folder that is not a repository is neither descended into nor reported,
                // and the listing goes on.
                if (!isGit) {
                    queued.push_back(std::move(child));
                } else if (kindOf(folder) == GitDirectoryKind::repository) {
                    isRepository = true;
                    break;
                }
            } else if (type == DT_REG && isGit && kindOf(folder) == GitDirectoryKind::worktree) {
                isRepository = true;
                break;
            }
        }
        ::closedir(listing);
        if (isRepository) {
            const QString path = QFile::decodeName(folder);
            result_.append(path);
            if (found_)
                found_(path);
            return;
        }
        for (const QByteArray& child : queued)
            visit(child, level - 1);
    }

private:
    // The character after the entry must be a "/", so "/work/old" covers "/work/old/app" but not
    // "/work/older".
    bool ignored(const QByteArray& path) const
    {
        for (const QByteArray& entry : ignore_) {
            if (path.startsWith(entry) && (path.size() == entry.size() || path[entry.size()] == '/'))
                return true;
        }
        return false;
    }

    // Links are never followed: they count as neither folder nor file.
    static unsigned char entryType(const dirent& entry, const QByteArray& path)
    {
        // Some file systems leave the type unknown in the listing, and then the entry has to be
        // examined itself. lstat describes a link rather than its target, which keeps links out on
        // this route as well.
        if (entry.d_type != DT_UNKNOWN)
            return entry.d_type;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) {
            logWarning(QStringLiteral("Cannot read '") + QFile::decodeName(path) + QStringLiteral("': ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
            return DT_UNKNOWN;
        }
        if (S_ISDIR(info.st_mode))
            return DT_DIR;
        if (S_ISREG(info.st_mode))
            return DT_REG;
        return DT_UNKNOWN;
    }

    static GitDirectoryKind kindOf(const QByteArray& folder) { return git::repository::directoryKind(QFile::decodeName(folder)); }

    std::vector<QByteArray> ignore_;
    const RepositoryScan::Found& found_;
    QStringList& result_;
};

// What the worker found and the GUI thread has not taken yet.
struct Pending {
    // Guards `paths` and `flushQueued`, which both threads use. `found` is raised and read on the
    // worker alone.
    QMutex mutex;
    QStringList paths;
    // Counts what the walk met, including repositories the list already holds.
    int found = 0;
    bool flushQueued = false;
};

} // namespace

RepositoryScanSettings RepositoryScanSettings::of(const RepositoryList& list)
{
    RepositoryScanSettings settings{list.sourceDirs(), {}, list.scanDepth()};
    // The matching expects a "/" right after the entry, so "/work/old/" with its slash kept would
    // not match "/work/old/app".
    for (const QString& entry : list.ignore())
        settings.ignore.append(entry.endsWith(u'/') ? entry.chopped(1) : entry);
    return settings;
}

// The same boundary rule as Walk::ignored, on text instead of bytes. Change both together, or
// scans and other callers will disagree on what is ignored.
bool RepositoryScan::isIgnored(const QString& path, const QStringList& ignore)
{
    for (const QString& entry : ignore) {
        if (path.startsWith(entry) && (path.size() == entry.size() || path[entry.size()] == u'/'))
            return true;
    }
    return false;
}

bool RepositoryScan::isHomeFolder(const QString& folder)
{
    // Both sides are stripped because source folders are stored with a trailing "/".
    return withoutTrailingSlash(folder) == withoutTrailingSlash(QDir::homePath());
}

QStringList RepositoryScan::findRepositories(const QString& folder, const QStringList& ignore, int depth,
                                             const Found& found)
{
    // Without this a start folder that is itself a repository would be reported as "/work/app/"
    // instead of "/work/app".
    const QString path = withoutTrailingSlash(folder);
    const Stopwatch stopwatch(QStringLiteral("scan git repos in '") + path + u'\'');
    QStringList result;
    Walk(ignore, found, result).visit(QFile::encodeName(path), depth);
    stopwatch.traceElapsedTime();
    return result;
}

QStringList RepositoryScan::scanSourceFolders(const RepositoryScanSettings& settings, const Found& found)
{
    QStringList result;
    for (const QString& folder : settings.sourceDirs) {
        if (isHomeFolder(folder)) {
            logWarning(QStringLiteral("Skip scanning new repos in '") + folder +
                       QStringLiteral("'. Select more specific directory"));
            continue;
        }
        result.append(findRepositories(folder, settings.ignore, settings.depth, found));
    }
    return result;
}

void RepositoryScan::rescan(RepositoryList& list, bool reset, QObject* context, std::function<void()> done)
{
    // Has to come before the settings are copied, else the scan would still skip the paths of the
    // old ignore list.
    if (reset)
        list.reset();
    const RepositoryScanSettings settings = RepositoryScanSettings::of(list);
    run(list, [settings](const Found& found) { scanSourceFolders(settings, found); }, context,
        [done = std::move(done)](int) { done(); });
}

void RepositoryScan::scanFolder(RepositoryList& list, const QString& folder, QObject* context,
                                std::function<void(int found)> done)
{
    const RepositoryScanSettings settings = RepositoryScanSettings::of(list);
    // Calls findRepositories directly, so the skip of the home folder in scanSourceFolders does
    // not apply to a folder given here.
    run(list, [settings, folder](const Found& found) { findRepositories(folder, settings.ignore, settings.depth, found); },
        context, std::move(done));
}

void RepositoryScan::run(RepositoryList& list, std::function<void(const Found&)> work, QObject* context,
                         std::function<void(int found)> done)
{
    // Shared by the worker and the queued calls, which go on after this function has returned.
    auto pending = std::make_shared<Pending>();
    QPointer<RepositoryList> target(&list);
    // Found repositories reach the list in batches while the walk goes on, so the first ones
    // show long before a large tree is done.
    auto flush = [pending, target] {
        QStringList paths;
        {
            // The lock covers the swap only, so the walk is not held up while the list and its
            // views update. Clearing the flag under the same lock means a path stored afterwards
            // queues a new flush.
            QMutexLocker lock(&pending->mutex);
            paths.swap(pending->paths);
            pending->flushQueued = false;
        }
        if (target)
            target->addRepositories(paths, false);
    };
    WorkerPool::shared().start([pending, target, flush, work = std::move(work), context = QPointer<QObject>(context),
                                done = std::move(done)] {
        work([&](const QString& path) {
            QMutexLocker lock(&pending->mutex);
            pending->paths.append(path);
            ++pending->found;
            // At most one batch flush waits in the event queue: three repositories found before
            // the GUI thread gets to it arrive in one batch.
            if (!pending->flushQueued) {
                pending->flushQueued = true;
                QMetaObject::invokeMethod(target.data(), flush, Qt::QueuedConnection);
            }
        });
        // Posted to the same receiver after the batch flushes, so it runs after them and the save
        // includes their repositories.
        QMetaObject::invokeMethod(target.data(), [flush, target, context, done, found = pending->found] {
            flush();
            if (target)
                target->save();
            // A vanished `context` cancels the report only; the repositories have been added and
            // saved by then.
            if (context && done)
                done(found);
        }, Qt::QueuedConnection);
    });
}

} // namespace krel
