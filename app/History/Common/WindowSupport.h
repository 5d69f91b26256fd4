#pragma once

#include "GitValues/Revision.h"

#include <QApplication>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QLabel;
class QMenu;
class QWidget;

namespace krel {
class FilepathLabel;

class RepositoryController;

// What the blame and history windows do alike.

// Restores the frame saved under `name` (else takes `size`) and saves it when the window
// closes; Escape and Ctrl+W close the window, which then goes.
void setUpWindow(QWidget* window, const QString& name, QSize size);
// The file-type icon and the path of the header.
void showFilePath(QLabel* icon, FilepathLabel* label, const QString& path);
// Brings the tab's window to the front with the revision selected in its list.
void revealInRepository(RepositoryController* controller, const Sha& sha, const QString& path);
// "Copy Commit SHA", and "Copy Commit Info" in its place while Alt is held unless told not to
// (the subject is not known).
void addCopyRevisionItems(QMenu* menu, const RevisionPtr& revision, bool withInfo = true);

// Runs `work` on the GUI thread with the window, unless the window is gone by then. Callable
// from any thread; results of one thread arrive in the order posted.
template <class Window>
void postToWindow(QPointer<Window> window, std::function<void(Window&)> work)
{
    QMetaObject::invokeMethod(
        qApp,
        [window, work = std::move(work)] {
            if (window)
                work(*window);
        },
        Qt::QueuedConnection);
}

} // namespace krel
