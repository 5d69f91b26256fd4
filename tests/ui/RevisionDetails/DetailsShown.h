#pragma once

// What tests of the revision details wait for and look up: the pane showing a commit, and the
// row of a file in its list of changed files.

#include "RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "ui/UiApplication.h"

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

} // namespace krel::test
