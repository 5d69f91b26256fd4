#include "CommitView/Ignore/IgnoreSubmenus.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Ignore/AddGitIgnorePattern.h"
#include "Commands/Lfs/LfsTrack.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsLocks.h"
#include "Git/Commands/Repository/Repository.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QFileInfo>
#include <QMenu>

namespace krel {

namespace IgnoreSubmenus {

namespace {

const Subdomain statusBits = Subdomain::workingCopy;

void addItem(QMenu* menu, const QString& title, std::function<void()> action)
{
    menu->addAction(makeMenuItem(title, true, {}, std::move(action), menu));
}

// The rows every submenu has: folder, file or extension, then a custom pattern. `pattern` opens
// the sheet; `folderPattern` makes the pattern of all files in a folder; `file` acts on the one
// file at once.
void addPatternRows(QMenu* menu, const FileListViewItem& item, const QString& verb,
                    const std::function<QString(const QString& folder)>& folderPattern,
                    const std::function<void(const QString& pattern)>& pattern,
                    const std::function<void(const QString& path)>& file)
{
    const QFileInfo info(item.path());
    if (item.isDirectory()) {
        addItem(menu, verb + QObject::tr(" All Files in '") + info.fileName() + QStringLiteral("'…"),
                [pattern, folder = folderPattern(item.path())] { pattern(folder); });
    } else {
        addItem(menu, verb + u' ' + info.fileName(), [file, path = item.path()] { file(path); });
        if (const QString extension = info.suffix(); !extension.isEmpty())
            addItem(menu, verb + QObject::tr(" All .") + extension + QObject::tr(" Files…"),
                    [pattern, glob = QStringLiteral("*.") + extension] { pattern(glob); });
    }
    menu->addSeparator();
    addItem(menu, QObject::tr("Custom Pattern…"), [pattern, path = item.path()] { pattern(path); });
}

void runLockJob(RepositoryController* controller, const QString& path, bool lock)
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::scheduleJob(
        controller, lock ? QStringLiteral("LFS Lock") : QStringLiteral("LFS Unlock"),
        [module = controller->document()->gitModule(), path, lock](const std::shared_ptr<JobMonitor>& monitor) {
            return lock ? git::lfs::lock(module, {path}, monitor)
                        : git::lfs::unlock(module, {path}, monitor, false);
        },
        [](RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (controller && !outcome.ok())
                controller->document()->showError(outcome.error());
        });
}

} // namespace

QMenu* ignoreSubmenu(RepositoryController* repositoryController, const FileListViewItem& item, QWidget* parent)
{
    auto* menu = new QMenu(QObject::tr("Ignore"), parent);
    QPointer<RepositoryController> controller(repositoryController);
    // The folder's name taken literally, and only that folder: "[a]" is not a pattern for "a".
    addPatternRows(
        menu, item, QObject::tr("Ignore"),
        [](const QString& folder) { return git::repository::escapedIgnorePattern(folder) + u'/'; },
        [controller](const QString& pattern) { shared<AddGitIgnorePattern>().execute(controller, pattern); },
        [controller](const QString& path) { ignoreFile(controller, path); });
    return menu;
}

QMenu* lfsSubmenu(RepositoryController* repositoryController, const FileListViewItem& item, bool includeLockItems,
                  QWidget* parent)
{
    auto* menu = new QMenu(QObject::tr("LFS"), parent);
    QPointer<RepositoryController> controller(repositoryController);
    addPatternRows(
        menu, item, QObject::tr("Track"), [](const QString& folder) { return folder + QStringLiteral("/**"); },
        [controller](const QString& pattern) { shared<LfsTrack>().execute(controller, pattern); },
        [controller](const QString& path) {
            if (!controller || !controller->document()->gitModule())
                return;
            // Its failure shows in the status read afterwards.
            CommandSupport::runGitInOrder(
                controller,
                [module = controller->document()->gitModule(), path] {
                    git::lfs::trackFile(*module, path);
                    return CommandSupport::Outcome(std::monostate{});
                },
                statusBits, CommandSupport::always(false));
        });
    if (includeLockItems && !item.isDirectory()) {
        menu->addSeparator();
        addItem(menu, QObject::tr("Lock"), [controller, path = item.path()] { runLockJob(controller, path, true); });
        addItem(menu, QObject::tr("Unlock"), [controller, path = item.path()] { runLockJob(controller, path, false); });
    }
    return menu;
}

void ignoreFile(RepositoryController* controller, const QString& path)
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::runGitInOrder(
        controller,
        [module = controller->document()->gitModule(), pattern = git::repository::escapedIgnorePattern(path)] {
            return git::repository::ignore(*module, pattern, nullptr);
        },
        statusBits, CommandSupport::always(false));
}

} // namespace IgnoreSubmenus

} // namespace krel
