/*
 * Helpers that act only on the window, labels, controller or menu passed in and keep no state of
 * their own between calls.
 */
#include "History/Common/WindowSupport.h"

#include "Appearance/FileTypeIconService.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionCopy.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Layout/WindowCloseKeys.h"
#include "Widgets/Layout/WindowFrameAutosave.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace krel {

void setUpWindow(QWidget* window, const QString& name, QSize size)
{
    // Qt deletes the window once it has closed, so a pointer kept to it needs a guard such as
    // QPointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    closeWithKeys(window);
    autosaveWindowFrame(window, name, size);
}

void showFilePath(QLabel* icon, FilepathLabel* label, const QString& path)
{
    // Only the text after the last dot picks the icon: "a.tar.gz" is looked up as "gz".
    icon->setPixmap(FileTypeIconService::shared().icon(QFileInfo(path).suffix()).pixmap(16, 16));
    label->setFilepath(path);
}

void revealInRepository(RepositoryController* controller, const Sha& sha, const QString& path)
{
    // A null controller makes the call do nothing, so callers can pass a guarded pointer whose tab
    // is gone.
    if (!controller)
        return;
    if (QWidget* window = controller->window()) {
        window->raise();
        window->activateWindow();
    }
    controller->showRevisionList();
    controller->selectRevision(sha, path, true);
}

void addCopyRevisionItems(QMenu* menu, const RevisionPtr& revision, bool withInfo)
{
    // Each action captures its own copy of this list, because it runs after this function has
    // returned.
    const std::vector<RevisionPtr> revisions{revision};
    menu->addAction(makeMenuItem(QObject::tr("Copy Commit SHA"), true, {},
                                 [revisions] { RevisionCopy::toClipboard(RevisionCopy::shaText(revisions)); }, menu));
    if (!withInfo)
        return;
    QAction* info = makeMenuItem(QObject::tr("Copy Commit Info"), true, {},
                                 [revisions] { RevisionCopy::toClipboard(RevisionCopy::infoText(revisions)); }, menu);
    menu->addAction(info);
    makeAlternate(info);
    enableAlternates(menu);
}

} // namespace krel
