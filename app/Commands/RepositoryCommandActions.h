#pragma once

#include "RepositoryTab/RevisionListActions.h"

namespace krel {

// The repository commands behind the revision list's double clicks, Delete key and folder drops.
class RepositoryCommandActions : public RevisionListActions {
public:
    void applyStash(RepositoryController* controller, std::shared_ptr<const StashRevision> stash) override;
    void checkoutBranch(RepositoryController* controller, std::shared_ptr<const Branch> branch) override;
    void checkoutDetached(RepositoryController* controller, RevisionPtr revision) override;
    void removeStashes(RepositoryController* controller,
                       std::vector<std::shared_ptr<const StashRevision>> stashes) override;
    void removeReferences(RepositoryController* controller, QList<ReferencePtr> references,
                          std::shared_ptr<const RepositoryReferences> repositoryReferences,
                          std::vector<std::shared_ptr<const Remote>> remotes) override;
    void openRepository(RepositoryController* controller, const QString& path) override;
    // The separate revision window, the interactive rebase and the patch sheet come with their
    // own commands; until then these do nothing.
    void showRevisionInSeparateWindow(RepositoryController*, std::shared_ptr<const RevisionDiffTarget>,
                                      std::optional<QString>) override {}
    void rebaseInteractive(RepositoryController*, std::shared_ptr<const LocalBranch>, std::optional<Sha>,
                           RebaseDropAction) override {}
    void applyPatch(RepositoryController*, const QString&) override {}
};

} // namespace krel
