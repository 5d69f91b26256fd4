#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"

#include <QPointer>

namespace krel {
class GitPointView;

// Ends a lean branch: brings the local main branch up to its upstream, checks it out and merges
// the branch into it, a single commit as a fast-forward.
class LeanBranchingFinishController : public BranchJobSheet {
    Q_OBJECT
public:
    LeanBranchingFinishController(GitModulePtr gitModule, RepositoryReferences references,
                                  SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<GitPointView> currentBranchGitPointView;
    QPointer<GitPointView> mainBranchGitPointView;

    // Whether the branches are in step; the reason shown when not. Counted once, at opening.
    bool isInputValid() const override;
    void submit() override;

private:
    struct Branches;
    std::optional<Branches> branches() const;

    const GitModulePtr gitModule_;
    const RepositoryReferences references_;
    const SubmodulesToUpdate submodulesToUpdate_;
    const std::optional<QString> configuredMain_;
    bool inStep_ = false;
};

} // namespace krel
