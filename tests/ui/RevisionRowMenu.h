#pragma once

// Right-clicking rows of a tab's revision list, as a user does.

#include "RepositoryTab/RepositoryController.h"

#include <QMenu>
#include <QStringList>

namespace krel::test {

// Right-clicks the revision-list rows of the commits (the first is clicked, all selected) once
// their headers have loaded; `atPoint`: on the clicked row's commit point. The open menu, or
// null.
QMenu* openRevisionRowMenu(RepositoryController* controller, const QStringList& commits, bool atPoint = false);

} // namespace krel::test
