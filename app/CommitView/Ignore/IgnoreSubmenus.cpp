/*
 * Builds two submenus for one row from shared row code: each passes in its verb, its way of
 * turning a folder into a pattern, and two actions, one that opens a sheet and one that works at
 * once. The actions hold the tab weakly and look it up only when chosen, so an item chosen after
 * the tab is gone does nothing. Work done at once is queued through runGitInOrder and names the
 * working copy as the part to read again.
 */
#include "CommitView/Ignore/IgnoreSubmenus.h"

#include "Commands/CommandSupport.h"
#include "CommitView/Ignore/AddGitIgnorePattern.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsTrack.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Repository/Repository.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QFileInfo>
#include <QMenu>

namespace krel {

namespace IgnoreSubmenus {

namespace {

const Subdomain statusBits = Subdomain::workingCopy;

void addIgnoreMenuItem(QMenu* menu, const QString& title, std::function<void()> action)
{
    menu->addAction(makeMenuItem(title, true, {}, std::move(action), menu));
}

// Runs `action` with the tab while it still shows the repository the menu was made for.
std::function<void(const QString&)> onHost(SheetHost& host, void (*action)(SheetHost&, const QString&))
{
    // The inner `host` hides the reference parameter, which must stay out of the capture: it could
    // dangle by the time the item is chosen.
    return [target = WeakSheetHost(host), action](const QString& text) {
        if (SheetHost* host = target.get())
            action(*host, text);
    };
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
    // A folder gets a single row that opens the sheet. A file gets a row that acts at once and, if
    // it has an extension, a second one that opens the sheet.
    if (item.isDirectory()) {
        addIgnoreMenuItem(menu, verb + QObject::tr(" All Files in '") + info.fileName() + QStringLiteral("'…"),
                          [pattern, folder = folderPattern(item.path())] { pattern(folder); });
    } else {
        addIgnoreMenuItem(menu, verb + u' ' + info.fileName(), [file, path = item.path()] { file(path); });
        // The suffix is what follows the last dot: "a.tar.gz" offers "*.gz", and "Makefile" gets
        // no such row.
        if (const QString extension = info.suffix(); !extension.isEmpty())
            addIgnoreMenuItem(menu, verb + QObject::tr(" All .") + extension + QObject::tr(" Files…"),
                              [pattern, glob = QStringLiteral("*.") + extension] { pattern(glob); });
    }
    menu->addSeparator();
    // The sheet starts from the row's own path, unescaped, as text for the user to edit.
    addIgnoreMenuItem(menu, QObject::tr("Custom Pattern…"), [pattern, path = item.path()] { pattern(path); });
}

// Its failure shows in the status read afterwards.
void trackFileInLfs(SheetHost& host, const QString& path)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // The job carries its own copies of the module pointer and the path, so it needs nothing from
    // the document once it runs.
    CommandSupport::runGitInOrder(
        host,
        [module = document->gitModule(), path] {
            git::lfs::trackFile(*module, path);
            return CommandSupport::Outcome(std::monostate{});
        },
        statusBits, CommandSupport::always(false));
}

} // namespace

QMenu* ignoreSubmenu(SheetHost& host, const FileListViewItem& item, QWidget* parent)
{
    auto* menu = new QMenu(QObject::tr("Ignore"), parent);
    // The folder's name taken literally, and only that folder: "[a]" is not a pattern for "a".
    addPatternRows(
        menu, item, QObject::tr("Ignore"),
        [](const QString& folder) { return git::repository::escapedIgnorePattern(folder) + u'/'; },
        onHost(host, AddGitIgnorePattern::execute), onHost(host, ignoreFile));
    return menu;
}

QMenu* lfsSubmenu(SheetHost& host, const FileListViewItem& item, bool includeLockItems, QWidget* parent)
{
    auto* menu = new QMenu(QObject::tr("LFS"), parent);
    addPatternRows(
        menu, item, QObject::tr("Track"), [](const QString& folder) { return folder + QStringLiteral("/**"); },
        onHost(host, LfsTrack::execute), onHost(host, trackFileInLfs));
    // Locking applies to single files, so a folder row gets neither item even when lock items are
    // asked for.
    if (includeLockItems && !item.isDirectory()) {
        menu->addSeparator();
        addIgnoreMenuItem(menu, QObject::tr("Lock"), [lock = onHost(host, LfsLock::execute), path = item.path()] { lock(path); });
        addIgnoreMenuItem(menu, QObject::tr("Unlock"),
                          [unlock = onHost(host, LfsUnlock::execute), path = item.path()] { unlock(path); });
    }
    return menu;
}

void ignoreFile(SheetHost& host, const QString& path)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    // Escaping makes the path stand for itself: without it, ignoring a file named "a*.txt" would
    // also ignore "ab.txt".
    CommandSupport::runGitInOrder(
        host,
        [module = document->gitModule(), pattern = git::repository::escapedIgnorePattern(path)] {
            return git::repository::ignore(*module, pattern, nullptr);
        },
        statusBits, CommandSupport::always(false));
}

} // namespace IgnoreSubmenus

} // namespace krel
