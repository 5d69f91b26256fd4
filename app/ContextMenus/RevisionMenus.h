#pragma once

#include <QPoint>

class QMenu;

namespace krel {

class RepositoryController;

// The revision list's context menu: the merge-point menu when the click was on a merge's
// commit point, else the revision menu for the clicked or selected rows, or the stash menu when
// those rows are all stashes.
namespace RevisionMenus {

// `position`: where the click was, in the table's viewport; row −1: no row was clicked.
void fill(QMenu* menu, RepositoryController* controller, int clickedRow, const QPoint& position);

} // namespace RevisionMenus

} // namespace krel
