#pragma once

#include "Git/History/InteractiveRebaseAction.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Commands/RevisionRow.h"
#include "GitValues/RevisionStorage.h"

#include <QList>

#include <optional>

class QMenu;

namespace krel {

class RepositoryController;

// Opens the interactive-rebase sheet, from the revision list's menus with a quick action the
// sheet applies once its list has loaded. The branch to rebase is checked out first. It acts on
// the repository view, not only its tab: the sheet shows the view's details pane for its rows.
namespace RebaseInteractive {

// `base` none: from the root.
void execute(RepositoryController* controller, LocalBranchPtr source, GitPointPtr base,
             InteractiveRebaseAction::Action action);
// The same with the base given by its id, as the list's row drops give it.
void execute(RepositoryController* controller, LocalBranchPtr source, std::optional<Sha> base,
             InteractiveRebaseAction::Action action);

void addRevisionMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row);
// `rows` in list order, newest first.
void addRevisionsMenuItems(QMenu* menu, RepositoryController* controller, const QList<RevisionRow>& rows);

// Whether R's history meets A's through a merge commit (R itself included).
bool hasMergeBetween(const Sha& active, const Sha& row, const RevisionStorage& storage);
// Whether the commits a rebase from the parent of `oldest` replays onto HEAD hold a merge.
bool rangeHoldsMerge(const Sha& head, const Sha& oldest, const RevisionStorage& storage);
// Each row's only parent is the next row.
bool isLinearChain(const QList<RevisionRow>& rows);
// Whether Y is reached from Z by parents without walking past X.
bool reaches(const Sha& y, const Sha& z, const Sha& x, const RevisionStorage& storage);

// The quick actions; the bases are found off the GUI thread.
void rebaseToHere(RepositoryController* controller, const RevisionRow& row);
void rebaseFromParent(RepositoryController* controller, const Sha& sha, InteractiveRebaseAction::Action action);
void squashIntoParent(RepositoryController* controller, std::vector<Sha> shas);
void fixupIntoParent(RepositoryController* controller, const Sha& sha);
void dropRevisions(RepositoryController* controller, std::vector<Sha> shas);

} // namespace RebaseInteractive

} // namespace krel
