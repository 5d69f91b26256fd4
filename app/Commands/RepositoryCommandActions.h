/*
 * Declares the overrides through which the revision list hands its gestures to the repository
 * commands. Each takes the controller of the repository it is to act on, followed by the objects
 * concerned. They all return nothing, so the list cannot tell from the call whether a command went
 * through.
 */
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
    // The lists come by value: the override owns its copies, and their shared pointers keep the
    // references and remotes alive for as long as it holds them.
    void removeReferences(RepositoryController* controller, QList<ReferencePtr> references,
                          std::shared_ptr<const RepositoryReferences> repositoryReferences,
                          std::vector<std::shared_ptr<const Remote>> remotes) override;
    void openRepository(RepositoryController* controller, const QString& path) override;
    void showRevisionInSeparateWindow(RepositoryController* controller, std::shared_ptr<const RevisionDiffTarget> target,
                                      std::optional<QString> fileToSelect) override;
    void applyPatch(RepositoryController* controller, const QString& patchFile) override;
    void rebaseInteractive(RepositoryController* controller, std::shared_ptr<const LocalBranch> source,
                           std::optional<Sha> base, RebaseDropAction action) override;
};

} // namespace krel
