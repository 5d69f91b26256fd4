#pragma once

// What tests of the revision details wait for and look up: the pane showing a commit, and the
// row of a file in its list of changed files and its menu.

#include "RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "ui/PopupMenus.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <string>

namespace krel::test {

// Waits until the pane shows `sha` with no load left.
inline bool waitForDetails(RevisionDetailsController* pane, const std::string& sha)
{
    return waitFor([&] {
        return !pane->loadFullRevisionDetailsJob() && pane->fullRevisionDetails() &&
               pane->fullRevisionDetails()->revisionDetails()->sha().hexString().toStdString() == sha;
    });
}

// The row of `path` in the list; -1 when it is not listed.
inline int changedFileRow(const RevisionChangedFilesOutlineView& files, const QString& path)
{
    const auto& headers = files.headerModel()->headers();
    for (size_t row = 0; row < headers.size(); ++row)
        if (headers[row].changedFileObject.path() == path)
            return int(row);
    return -1;
}

// The file's row of `files` right-clicked, and `title` chosen from its menu.
inline bool chooseForFile(RevisionChangedFilesOutlineView* files, const QString& path, const QString& title)
{
    const int row = changedFileRow(*files, path);
    if (row < 0)
        return false;
    const QPoint position = files->visualRect(files->model()->index(row, 0)).center();
    return chooseFromPopup([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, position, files->viewport()->mapToGlobal(position));
        QApplication::sendEvent(files->viewport(), &event);
    }, title);
}

} // namespace krel::test
