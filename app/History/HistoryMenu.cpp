/*
 * Builds the context menu for rows of the history list. The static `make` looks at the number and
 * kind of the rows and lets a short-lived builder add groups of items: window items, file commands
 * and revision commands. Items run later, from the menu, so their actions carry copies of what
 * they need and find the window again through a guarded pointer. Where nothing applies the
 * returned menu is empty but not null, and the caller is expected to check for that before showing
 * it.
 */
#include "History/HistoryMenu.h"

#include "Commands/CommandSupport.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/Files/ResetFileToStateAtRevision.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Files/SaveFile.h"
#include "Commands/MenuCommand.h"
#include "Commands/Tools/OpenExternalDiff.h"
#include "Git/Repository/RepositoryData.h"
#include "History/Common/WindowSupport.h"
#include "History/HistoryItem.h"
#include "History/HistoryWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/DesktopApplications.h"
#include "platform/Gui/DesktopIcons.h"

#include <QDir>
#include <QPointer>

namespace krel {

namespace {

// Lives on the stack of `make` and is gone before an item is clicked. Actions therefore must not
// capture `this`; they copy the members they need.
class MenuBuilder {
public:
    // `make` has checked that the window has a controller, which the methods below use without
    // asking again.
    MenuBuilder(HistoryWindow& window, QMenu* menu)
        : window_(&window), controller_(window.repositoryController()), menu_(menu)
    {
    }

    // Runs `action` with the tab while the window and the tab are there.
    void add(const QString& title, MenuInvocation invocation,
             std::function<void(HistoryWindow&, RepositoryController&)> action, bool enabled = true)
    {
        // The guarded window pointer is copied into the closure, so an item triggered after the
        // window has closed does nothing.
        addCommandItem(menu_, title, controller_, std::move(invocation),
                       [window = window_, action](RepositoryController* controller) {
                           if (window)
                               action(*window, *controller);
                       },
                       {}, enabled);
    }
    // Runs `action` on the window while it is there.
    void addWindowItem(const QString& title, std::function<void(HistoryWindow&)> action)
    {
        addPlainItem(menu_, title, [window = window_, action] {
            if (window)
                action(*window);
        });
    }

    // Without a base the revision is compared with its parent; with one, `base` is the other side.
    // The base text in the described arguments is empty in the first case, while the command
    // itself gets no value.
    void externalDiff(const ChangedFile& file, const Sha& sha, const std::optional<Sha>& base, bool enabled = true)
    {
        const QString baseText = base ? base->hexString() : QString();
        add(QObject::tr("External Diff"),
            {"OpenExternalDiff", "execute", describeArguments(file.path(), sha.hexString(), baseText)},
            [file, sha, base](HistoryWindow&, RepositoryController& controller) {
                OpenExternalDiff::execute(CommandSupport::hostOf(&controller),
                                          {ExternalDiffTarget::Kind::revision, file, sha.hexString(),
                                           base ? std::optional(base->hexString()) : std::nullopt});
            },
            enabled);
    }

    // The raw item pointer may be kept in the action: the window's model owns the item and only
    // ever appends rows, so the item lives as long as the window, which is checked before the
    // action runs.
    void revealItems(HistoryItem* item)
    {
        addWindowItem(QObject::tr("Open in Separate Window"),
                      [item](HistoryWindow& window) { window.openInSeparateWindow(item); });
        const Sha sha = item->sha();
        const std::optional<QString> path = item->changedFile ? std::optional(item->changedFile->path()) : std::nullopt;
        addWindowItem(QObject::tr("Reveal in Krel"),
                      [sha, path](HistoryWindow& window) { window.revealInRepositoryWindow(sha, path); });
        addMenuSeparator(menu_);
    }

    void revisionPart(const HistoryItem& item)
    {
        // Custom commands and copy items are left out while the tab has no repository data.
        if (!controller_->document()->repositoryData())
            return;
        CustomCommandMenuItems::addMenuItems(menu_, CommandSupport::hostOf(controller_), item.sha());
        addCopyRevisionItems(menu_, item.revision.revision());
    }

    // Adds the commands for one file as of `sha`. A submodule gets no Open, Open With or External
    // Diff items, but keeps the rest. Without repository data or a git module nothing is added,
    // since the work tree path below needs the module.
    void filePart(const ChangedFile& file, const Sha& sha, bool submodule)
    {
        if (!controller_->document()->repositoryData() || !window_->gitModule())
            return;
        const QStringList arguments = describeArguments(file.path(), sha.hexString());
        if (!submodule) {
            const QString path = file.path();
            // A revision that deletes the file has no version of it to open.
            const bool hasVersion = file.changeType() != ChangedFile::ChangeType::deleted;
            add(QObject::tr("Open"), {"OpenFileInEditor", "execute", arguments},
                [sha, path](HistoryWindow&, RepositoryController& controller) {
                    OpenFileInEditor::execute(CommandSupport::hostOf(&controller), sha, path);
                },
                hasVersion);
            QMenu* with = addSubmenu(menu_, QObject::tr("Open With"));
            with->menuAction()->setEnabled(hasVersion);
            // The work tree path serves only to find the applications that fit the file; the
            // command opens the file by revision and repository path.
            const QString location = QDir(window_->gitModule()->workTree()).filePath(path);
            for (const DesktopApplications::Application& application : DesktopApplications::allFor(location)) {
                const QString id = application.desktopId;
                // The application's id is added to the arguments that Open describes, so that the
                // entries of this submenu differ from each other and from plain Open.
                QAction* item = addCommandItem(with, application.name, controller_,
                                               {"OpenFileInEditor", "execute", arguments + QStringList{id}},
                                               [sha, path, id](RepositoryController* controller) {
                                                   OpenFileInEditor::execute(CommandSupport::hostOf(controller), sha, path, id);
                                               });
                item->setIcon(DesktopIcons::icon(application.iconNames));
            }
            // One revision compares the file with its parent, which an addition has not.
            externalDiff(file, sha, std::nullopt, OpenExternalDiff::hasTwoVersions(file));
        }
        // This item shows the file's place in the work tree, not its content at the revision.
        const QString location = QDir(window_->gitModule()->workTree()).filePath(file.path());
        add(QObject::tr("Show in File Manager"), {"RevealInFinder", "execute", arguments},
            [location](HistoryWindow&, RepositoryController& controller) {
                RevealInFinder::execute(CommandSupport::hostOf(&controller), {location});
            });
        addMenuSeparator(menu_);
        // Stays visible but disabled in a folder's history.
        add(
            QObject::tr("Reset File to State at Commit…"), {"ResetFileToStateAtRevision", "execute", arguments},
            [file, sha](HistoryWindow&, RepositoryController& controller) {
                ResetFileToStateAtRevision::execute(CommandSupport::hostOf(&controller), {file}, sha.hexString());
            },
            !window_->isDirectoryMode());
        addMenuSeparator(menu_);
        add(QObject::tr("Save as…"), {"SaveFile", "execute", arguments},
            [file, sha](HistoryWindow&, RepositoryController& controller) {
                SaveFile::execute(CommandSupport::hostOf(&controller), file, sha.hexString());
            });
        CustomCommandMenuItems::addSection(
            menu_, CommandSupport::hostOf(controller_), CustomCommand::Target::file,
            CustomCommandEnvironment(window_->gitModule(), {CustomCommandEnvironment::Parameter::repositoryFile(file.path(), sha)}));
    }

private:
    QPointer<HistoryWindow> window_;
    QPointer<RepositoryController> controller_;
    QMenu* menu_;
};

} // namespace

std::unique_ptr<QMenu> HistoryMenu::make(HistoryWindow& window, const std::vector<HistoryItem*>& rows)
{
    auto menu = std::make_unique<QMenu>();
    const auto& selected = window.selectedRevisions();
    // The first selected row must have a file, even when the clicked row is another one. With no
    // selection, as before the first commits arrive, the menu stays empty.
    if (!window.repositoryController() || rows.empty() || selected.empty() || !selected.front()->changedFile)
        return menu;
    const bool submodule = selected.front()->changedFile->isSubmodule();
    MenuBuilder builder(window, menu.get());
    // Two rows come from the selection, which the window sorts from top to bottom: `rows[0]` is
    // the upper row and gives the revision, `rows[1]` is the lower one and gives the base. For two
    // submodule rows the menu stays empty.
    if (rows.size() == 2) {
        if (!submodule)
            builder.externalDiff(comparedFile(*rows[0], *rows[1]), rows[0]->sha(), rows[1]->sha());
        return menu;
    }
    // Three or more rows have no common command.
    if (rows.size() != 1)
        return menu;
    HistoryItem* row = rows.front();
    switch (row->kind) {
    case HistoryItem::Kind::folderRevision:
        builder.revealItems(row);
        builder.revisionPart(*row);
        break;
    // A file row below a folder revision gets file commands only; the commands for its revision
    // are on the header row.
    case HistoryItem::Kind::file:
        if (row->changedFile)
            builder.filePart(*row->changedFile, row->sha(), submodule);
        break;
    // A row of a file or line history stands for both the revision and its file, so it gets both
    // groups.
    case HistoryItem::Kind::revision:
        if (!row->changedFile)
            break;
        builder.revealItems(row);
        builder.filePart(*row->changedFile, row->sha(), submodule);
        menu->addSeparator();
        builder.revisionPart(*row);
        break;
    }
    return menu;
}

} // namespace krel
