#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <memory>
#include <vector>

class QLabel;

namespace krel {
class GitPointView;
class GitPointsView;

// Deletes branches on their remotes, one push each; a branch the remote no longer has loses its
// stale remote-tracking branch instead, and a local branch that tracked it loses its upstream.
class RemoveRemoteBranchController : public BranchJobSheet {
    Q_OBJECT
public:
    RemoveRemoteBranchController(GitModulePtr gitModule, std::vector<std::shared_ptr<const RemoteBranch>> branches,
                                 std::vector<std::shared_ptr<const Remote>> remotes,
                                 std::vector<std::shared_ptr<const LocalBranch>> localBranches,
                                 QWidget* parent = nullptr);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetTitle;
    QPointer<QLabel> sheetDescription;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;

    void submit() override;

private:
    const GitModulePtr gitModule_;
    const std::vector<std::shared_ptr<const RemoteBranch>> branches_;
    const std::vector<std::shared_ptr<const Remote>> remotes_;
    const std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
};

} // namespace krel
