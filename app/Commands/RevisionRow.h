#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/Reference.h"
#include "GitValues/RevisionHeader.h"
#include "GitValues/Sha.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace krel {

class RepositoryController;
class SheetHost;
struct RepositoryData;

// What the revision list's context menu knows of one row, as the commands' menu items need it.
struct RevisionRow {
    Sha sha;                                  // the row's commit (a stash row: the stash's own)
    std::optional<RevisionHeader> header;     // absent until loaded; rows without it get no items
    QList<ReferencePtr> references;           // the labels, in the order shown
    std::vector<Sha> parents;
    bool isReachable = false;                 // reachable from HEAD
    bool isStash = false;
};

// What the view's tab last read of its repository; null before the first read or for no view.
std::shared_ptr<const RepositoryData> repositoryDataOf(const RepositoryController* controller);

// The current branch when merge and rebase items are offered for the row: repository data
// loaded with a current branch, and a row HEAD does not reach or a filtered list; else null.
std::shared_ptr<const LocalBranch> currentBranchOffering(const RepositoryController& controller,
                                                                  const RevisionRow& row);

// A command's item in a context menu: the closure holds the controller weakly and does nothing
// once it is gone. Titles name references in single quotes.
void addCommandItem(QMenu* menu, RepositoryController* controller, const QString& title, bool enabled,
                    std::function<void(RepositoryController* controller)> action,
                    const QKeySequence& key = QKeySequence());
// The same for a command that acts on the tab alone.
void addCommandItem(QMenu* menu, RepositoryController* controller, const QString& title, bool enabled,
                    std::function<void(SheetHost& host)> action, const QKeySequence& key = QKeySequence());

} // namespace krel
