#pragma once

#include "Commands/Remote/RemoteSheet.h"

#include <optional>

class QLabel;
class QTableWidget;

namespace krel {

// Confirms pushing several local branches to one remote, all or none, each to the branch of
// its own name there, which becomes its upstream; ends once the job is scheduled.
class PushMultipleBranchesWindowController : public RemoteSheet {
    Q_OBJECT
public:
    PushMultipleBranchesWindowController(SheetHost& host, GitModulePtr gitModule,
                                         RemotePtr remote, std::vector<LocalBranchPtr> localBranches,
                                         QList<RemoteBranchPtr> allRemoteBranches, QWidget* parent = nullptr);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QTableWidget> tableView;

    // Where the branch goes: "<remote>/<branch>", with " (new)" when the remote lacks it.
    QString destinationTitle(const LocalBranch& branch) const;
    bool isInputValid() const override;
    void submit() override;

private:
    // Why the remote cannot take one of the branches beside its own, as last fetched.
    std::optional<QString> refusal_;
    GitModulePtr gitModule_;
    RemotePtr remote_;
    std::vector<LocalBranchPtr> localBranches_;
    QList<RemoteBranchPtr> allRemoteBranches_;
};

} // namespace krel
