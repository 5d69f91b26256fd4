#pragma once

#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Refs/Branch.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/Reference.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "GitValues/Revision.h"
#include "GitValues/Sha.h"
#include "GitValues/StashRevision.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

class RepositoryController;

// The first step an interactive rebase started by a row drop shows: the dragged commit fixed up
// into the target, or moved to just above it.
struct RebaseDropAction {
    enum class Kind { fixup, move };
    Kind kind;
    Sha dragged;
    Sha target;
};

// The repository commands that the revision list's double clicks, keys and drops start. A tab
// without them leaves those inputs doing nothing.
class RevisionListActions {
public:
    virtual ~RevisionListActions() = default;

    // Shows the apply-stash sheet.
    virtual void applyStash(RepositoryController* controller, std::shared_ptr<const StashRevision> stash) = 0;
    virtual void checkoutBranch(RepositoryController* controller, std::shared_ptr<const Branch> branch) = 0;
    // Offers to check the commit out with a detached HEAD.
    virtual void checkoutDetached(RepositoryController* controller, RevisionPtr revision) = 0;
    // Shows the delete-stash sheet.
    virtual void removeStashes(RepositoryController* controller,
                               std::vector<std::shared_ptr<const StashRevision>> stashes) = 0;
    // Offers to delete the references of one row.
    virtual void removeReferences(RepositoryController* controller, QList<ReferencePtr> references,
                                  std::shared_ptr<const RepositoryReferences> repositoryReferences,
                                  std::vector<std::shared_ptr<const Remote>> remotes) = 0;
    virtual void showRevisionInSeparateWindow(RepositoryController* controller,
                                              std::shared_ptr<const RevisionDiffTarget> target,
                                              std::optional<QString> fileToSelect) = 0;
    // Opens the interactive-rebase sheet for `source` from `base` (none: from the root).
    virtual void rebaseInteractive(RepositoryController* controller, std::shared_ptr<const LocalBranch> source,
                                   std::optional<Sha> base, RebaseDropAction action) = 0;
    // Shows the apply-patch sheet for the file.
    virtual void applyPatch(RepositoryController* controller, const QString& patchFile) = 0;
    // Opens the folder as a repository in a tab.
    virtual void openRepository(RepositoryController* controller, const QString& path) = 0;
};

} // namespace krel
