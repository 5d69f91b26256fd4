#pragma once

#include "CommitView/RecentMessagesMenu.h"

#include <functional>
#include <vector>

class QWidget;

namespace krel {

class RepositoryController;

// The tab's commit view, its message prepared.
QWidget* makeCommitView(RepositoryController* controller);
// What makes the tabs' commit views, whose recent-messages menu offers `generators`.
std::function<QWidget*(RepositoryController* controller)>
commitViewFactory(std::vector<RecentMessagesMenu::Generator> generators);
// Empties the message of a commit view made above and unticks its amend box.
void clearCommitEditor(QWidget* commitView);

} // namespace krel
