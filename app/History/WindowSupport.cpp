/*
 * Helpers shared by separate windows: their set-up and remembered geometry, the icon and path of a
 * file, a jump to a revision, and two copy entries for a menu. Geometry makes a round trip through
 * QSettings: setUpWindow() restores it under a name, and the FrameSaver it attaches writes it back
 * under that name when the window closes. The other helpers keep no state of their own.
 */
#include "History/WindowSupport.h"

#include "Appearance/FileTypeIconService.h"
#include "Commands/Revision/CopyRevisionInfo.h"
#include "Commands/Revision/CopyRevisionSha.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Widgets/AlternateMenuItems.h"
#include "Widgets/FilepathLabel.h"
#include "Widgets/MenuItemWithActionHandler.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

namespace krel {

namespace {

// A child of the window it watches, so it is deleted with it and nobody has to keep the pointer.
class FrameSaver : public QObject {
public:
    FrameSaver(QWidget* window, QString name) : QObject(window), window_(window), name_(std::move(name))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Close)
            QSettings().setValue(name_, window_->saveGeometry());
        // False passes the event on; returning true for the close would keep the window open.
        return false;
    }

private:
    QWidget* window_;
    QString name_;
};

// Sizes the window to `size`, at most as large as its screen, and centres it there, frame and all.
void placeOnScreen(QWidget* window, QSize size)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        window->resize(size);
        return;
    }
    // Before the window shows, its frame is not known; a title bar's height around it stands for it.
    const int frame = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // With a frame of 30, an available area of 1920x1040 leaves 1860x980, so a wanted 2000x800
    // becomes 1860x800.
    const QRect room = screen->availableGeometry().adjusted(frame, frame, -frame, -frame);
    QRect placed(QPoint(), size.boundedTo(room.size()));
    placed.moveCenter(room.center());
    window->setGeometry(placed);
}

} // namespace

// The window must be on the heap, since closing deletes it. Windows given the same name share one
// saved frame, and the last one closed wins. With nothing saved, restoreGeometry() gets an empty
// array and returns false, so `size` applies.
void setUpWindow(QWidget* window, const QString& name, QSize size)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    new FrameSaver(window, name);
    // Goes through close(), so this way out also saves the frame and deletes the window.
    QObject::connect(new QShortcut(QKeySequence::Cancel, window), &QShortcut::activated, window, &QWidget::close);
    // A saved frame is fitted to the screens by Qt; a new one is placed whole on its screen.
    if (!window->restoreGeometry(QSettings().value(name).toByteArray()))
        placeOnScreen(window, size);
}

void showFilePath(QLabel* icon, FilepathLabel* label, const QString& path)
{
    icon->setPixmap(FileTypeIconService::shared().icon(QFileInfo(path).suffix()).pixmap(16, 16));
    label->setFilepath(path);
}

// A null controller makes this a no-op.
void revealInRepository(RepositoryController* controller, const Sha& sha, const QString& path)
{
    if (!controller)
        return;
    if (QWidget* window = controller->window()) {
        window->raise();
        window->activateWindow();
    }
    controller->showRevisionList();
    controller->selectRevision(sha, path, true);
}

void addCopyRevisionItems(QMenu* menu, const RevisionPtr& revision)
{
    // Both actions capture a copy of this vector, so they still hold the revision when they fire
    // after this function has returned.
    const std::vector<RevisionPtr> revisions{revision};
    menu->addAction(makeMenuItem(QObject::tr("Copy Commit SHA"), true, {},
                                 [revisions] { shared<CopyRevisionSha>().execute(revisions); }, menu));
    QAction* info = makeMenuItem(QObject::tr("Copy Commit Info"), true, {},
                                 [revisions] { shared<CopyRevisionInfo>().execute(revisions); }, menu);
    menu->addAction(info);
    makeAlternate(info);
    enableAlternates(menu);
}

} // namespace krel
