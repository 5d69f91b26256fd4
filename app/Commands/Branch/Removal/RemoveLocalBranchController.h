/*
 * Declares the sheet for deleting local branches, which keeps what it was given in const fields,
 * so the branches and remotes shown are the ones submit works with. The private helpers look up
 * upstreams and icons in that data and fill the table from it.
 */
#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/Remote.h"
#include "Sheets/BranchJobSheet.h"

#include <QIcon>
#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QTableWidget;

namespace krel {
class GitPointView;

// Deletes local branches and, on request, their upstream branches on the remotes (one push per
// remote); the deleted references leave the pinned list and the branch filter.
class RemoveLocalBranchController : public BranchJobSheet {
    Q_OBJECT
public:
    RemoveLocalBranchController(GitModulePtr gitModule, std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete,
                                std::shared_ptr<const RepositoryReferences> references,
                                std::vector<std::shared_ptr<const Remote>> remotes, QWidget* parent = nullptr);

    // The widgets belong to their Qt parents; these pointers don't own them and turn null when a
    // widget is destroyed.
    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QWidget> branchView;
    QPointer<GitPointView> gitPointView;
    QPointer<QLabel> deleteRemoteCheckboxUpstream;
    QPointer<QLabel> deleteRemoteCheckboxUpstreamIcon;
    QPointer<QWidget> branchesView;
    QPointer<QTableWidget> tableView;
    QPointer<QCheckBox> deleteRemoteCheckbox;
    QPointer<QLabel> deleteRemoteWarningIcon;

    void submit() override;

private:
    std::shared_ptr<const RemoteBranch> upstreamOf(const LocalBranch& branch) const;
    QIcon serviceIcon(const RemoteBranch& branch) const;
    void reloadTable();

    const GitModulePtr gitModule_;
    const std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete_;
    // May be null; upstreamOf then finds no upstream, and the checkbox stays disabled.
    const std::shared_ptr<const RepositoryReferences> references_;
    // Decides which upstreams can be deleted: one whose remote is not listed here is left out of
    // the job.
    const std::vector<std::shared_ptr<const Remote>> remotes_;
};

} // namespace krel
