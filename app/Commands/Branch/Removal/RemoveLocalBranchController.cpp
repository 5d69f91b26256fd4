/*
 * Builds the sheet for deleting local branches and runs the deletion as a job. The constructor
 * creates both a single-branch view and a table, and shows one of them depending on the number of
 * branches. On submit, the sheet's state is copied into a DeleteLocalBranchesJob,
 * proceedUnlessLoss gets an assessment of the commits at stake, and only its continuation starts
 * the job. The job deletes the local branches first, then the chosen upstreams remote by remote,
 * and at the end removes the deleted references from the settings.
 */
#include "Commands/Branch/Removal/RemoveLocalBranchController.h"

#include "Sheets/Confirmation.h"
#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Git/Commands/Branches/Branches.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace krel {

namespace {

// Holds everything the deletion needs by value, so that run doesn't have to read the sheet's
// widgets or fields while it works.
struct DeleteLocalBranchesJob {
    GitModulePtr gitModule;
    QStringList names;
    QStringList fullReferences;
    // Upstreams to delete, by remote, in the order the branches were given.
    std::map<QString, std::vector<std::shared_ptr<const RemoteBranch>>> upstreamsByRemote;

    // If the local deletion fails, run returns at once: no remote is touched and the settings keep
    // their entries. Once it has succeeded, a failing remote no longer stops the work, but it
    // still turns the final result into a failure.
    KrelSheetResult run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        sheet.showStatus(QStringLiteral("Deleting…"));
        const auto deleted = git::branches::deleteLocal(*gitModule, names, monitor);
        if (!deleted.ok())
            return KrelSheetResult::failure(deleted.error());
        // The local branches are already deleted at this point, so their references are to be
        // forgotten whatever the pushes below bring.
        QStringList gone = fullReferences;
        std::optional<ResultError> failure;
        // The map is walked in the order of the remotes' names. With two branches on "origin" and
        // one on "backup", "backup" gets its deletion first and "origin" then gets both in one
        // call.
        for (const auto& [remote, branches] : upstreamsByRemote) {
            sheet.showStatus(branches.size() == 1 ? "Deleting '" + branches.front()->name() + "'…"
                                                  : "Deleting " + QString::number(branches.size()) + " remote branches…");
            const auto pushed = git::remotes::deleteBranches(*gitModule, remote, branches, monitor);
            if (!pushed.ok()) {
                // The loop goes on to the next remote, so one unreachable server doesn't keep the
                // others from being handled. A later failure replaces an earlier one, so a single
                // error is reported. The failed remote's branches are not added to the forgotten
                // references.
                failure = pushed.error();
                continue;
            }
            for (const auto& branch : branches)
                gone.append(branch->fullReference());
        }
        // What was deleted leaves the settings even when a later push failed: no pinned entry
        // outlives its branch.
        BranchJobSheet::forgetReferences(gitModule, gone);
        return failure ? KrelSheetResult::failure(*failure) : KrelSheetResult::success();
    }
};

} // namespace

RemoveLocalBranchController::RemoveLocalBranchController(
    GitModulePtr gitModule, std::vector<std::shared_ptr<const LocalBranch>> branchesToDelete,
    std::shared_ptr<const RepositoryReferences> references, std::vector<std::shared_ptr<const Remote>> remotes,
    QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), branchesToDelete_(std::move(branchesToDelete)),
      references_(std::move(references)), remotes_(std::move(remotes))
{
    QVBoxLayout* column = makeColumn(true);
    sheetHeader = makeTitleLabel({});
    sheetDescription = new QLabel(contentView());
    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);

    branchView = new QWidget(contentView());
    auto* branchRow = new QHBoxLayout(branchView);
    branchRow->setContentsMargins(0, 0, 0, 0);
    gitPointView = new GitPointView(branchView);
    branchRow->addWidget(gitPointView, 1);
    column->addWidget(branchView);

    branchesView = new QWidget(contentView());
    auto* branchesColumn = new QVBoxLayout(branchesView);
    branchesColumn->setContentsMargins(0, 0, 0, 0);
    tableView = new QTableWidget(0, 3, branchesView);
    tableView->setAccessibleName(tr("Branches"));
    tableView->horizontalHeader()->hide();
    tableView->verticalHeader()->hide();
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The two name columns share the free width; the middle one holds just the arrow and is fitted
    // to it in reloadTable.
    tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tableView->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    tableView->setMaximumHeight(120);
    branchesColumn->addWidget(tableView);
    column->addWidget(branchesView);

    auto* checkRow = new QHBoxLayout;
    deleteRemoteCheckbox = new QCheckBox(contentView());
    deleteRemoteWarningIcon = new QLabel(contentView());
    deleteRemoteWarningIcon->setPixmap(Theme::image(Theme::shared().resourceCaution).pixmap(16, 16));
    deleteRemoteWarningIcon->hide();
    deleteRemoteCheckboxUpstreamIcon = new QLabel(contentView());
    deleteRemoteCheckboxUpstream = new QLabel(contentView());
    checkRow->addWidget(deleteRemoteCheckbox);
    checkRow->addWidget(deleteRemoteCheckboxUpstreamIcon);
    checkRow->addWidget(deleteRemoteCheckboxUpstream);
    checkRow->addStretch(1);
    checkRow->addWidget(deleteRemoteWarningIcon);
    column->addLayout(checkRow);
    column->addStretch(1);

    // Exactly one branch gets the detailed view. Every other count, an empty list included, takes
    // the table path, which never calls front().
    const bool one = branchesToDelete_.size() == 1;
    branchView->setVisible(one);
    branchesView->setVisible(!one);
    deleteRemoteCheckboxUpstream->hide();
    deleteRemoteCheckboxUpstreamIcon->hide();
    if (one) {
        const auto& branch = branchesToDelete_.front();
        sheetHeader->setText(tr("Delete Branch"));
        sheetDescription->setText(tr("Delete local branch from your repository"));
        submitButton->setText(tr("Delete"));
        gitPointView->setGitPoint(AnyGitPoint(std::static_pointer_cast<const GitPoint>(branch)));
        if (const auto upstream = upstreamOf(*branch)) {
            deleteRemoteCheckbox->setText(tr("Also delete remote branch"));
            deleteRemoteCheckboxUpstream->setText(upstream->name());
            deleteRemoteCheckboxUpstream->show();
            // The icon is null when the upstream's remote is not among the configured ones; its
            // label then stays hidden and only the name is shown.
            if (const QIcon icon = serviceIcon(*upstream); !icon.isNull()) {
                deleteRemoteCheckboxUpstreamIcon->setPixmap(icon.pixmap(16, 16));
                deleteRemoteCheckboxUpstreamIcon->show();
            }
        } else {
            deleteRemoteCheckbox->setText(tr("Also delete corresponding remote branch"));
            deleteRemoteCheckbox->setEnabled(false);
        }
    } else {
        sheetHeader->setText(tr("Delete Branches"));
        sheetDescription->setText(tr("Delete local branches from your repository"));
        submitButton->setText("Delete " + QString::number(branchesToDelete_.size()) + " Branches");
        deleteRemoteCheckbox->setText(tr("Also delete corresponding remote branches"));
        // One branch with a known upstream is enough to enable the box. Of three branches where
        // one has an upstream, ticking it adds a single remote branch to the job.
        deleteRemoteCheckbox->setEnabled(std::any_of(branchesToDelete_.begin(), branchesToDelete_.end(),
                                                     [this](const auto& branch) { return upstreamOf(*branch) != nullptr; }));
        reloadTable();
    }
    Confirmation::guard(*this);
    // The table is filled again because its arrow and upstream columns depend on the box. For a
    // single branch this updates the hidden table, which does no harm to the visible view.
    connect(deleteRemoteCheckbox, &QCheckBox::toggled, this, [this](bool on) {
        deleteRemoteWarningIcon->setVisible(on);
        reloadTable();
    });
}

// Finds the upstream by comparing full references with the remote branches in references_. The
// result is null when the branch has no upstream set, when there are no references, or when the
// upstream is set but not among those remote branches, so callers have to test it.
std::shared_ptr<const RemoteBranch> RemoveLocalBranchController::upstreamOf(const LocalBranch& branch) const
{
    const auto& upstream = branch.upstreamFullReference();
    if (!upstream || !references_)
        return nullptr;
    for (const auto& remoteBranch : references_->remoteBranches())
        if (remoteBranch->fullReference() == *upstream)
            return remoteBranch;
    return nullptr;
}

QIcon RemoveLocalBranchController::serviceIcon(const RemoteBranch& branch) const
{
    for (const auto& remote : remotes_)
        if (remote->name() == branch.remote())
            return Theme::image(iconName(remote->repositoryUrl().remoteType()));
    return {};
}

// Can be called repeatedly: setItem takes ownership of the new item and deletes the one it
// replaces. The upstream is looked up only while the box is ticked, so unticking it empties
// columns 1 and 2 again.
void RemoveLocalBranchController::reloadTable()
{
    tableView->setRowCount(int(branchesToDelete_.size()));
    const bool withUpstreams = deleteRemoteCheckbox->isChecked();
    for (int row = 0; row < int(branchesToDelete_.size()); ++row) {
        const auto& branch = branchesToDelete_[size_t(row)];
        tableView->setItem(row, 0, new QTableWidgetItem(branch->name()));
        const auto upstream = withUpstreams ? upstreamOf(*branch) : nullptr;
        tableView->setItem(row, 1, new QTableWidgetItem(upstream ? QStringLiteral("→") : QString()));
        auto* upstreamItem = new QTableWidgetItem(upstream ? upstream->name() : QString());
        if (upstream)
            upstreamItem->setIcon(serviceIcon(*upstream));
        tableView->setItem(row, 2, upstreamItem);
    }
    tableView->resizeColumnToContents(1);
}

void RemoveLocalBranchController::submit()
{
    // A second submit while a job is running would start the same deletion again.
    if (longOperationInProgress)
        return;
    // The braces fill the fields by position, so a change to their order in the struct has to be
    // followed here.
    DeleteLocalBranchesJob job{gitModule_, {}, {}, {}};
    for (const auto& branch : branchesToDelete_) {
        job.names.append(branch->name());
        job.fullReferences.append(branch->fullReference());
    }
    if (deleteRemoteCheckbox->isChecked()) {
        for (const auto& branch : branchesToDelete_) {
            const auto upstream = upstreamOf(*branch);
            // A remote that is not configured any more has nothing to push to.
            const bool known = upstream && std::any_of(remotes_.begin(), remotes_.end(), [&](const auto& remote) {
                                   return remote->name() == upstream->remote();
                               });
            // Grouping by remote lets run delete all branches of one remote with a single call.
            // The map creates the list on first use of a name, so a remote without branches to
            // delete never appears in it.
            if (known)
                job.upstreamsByRemote[upstream->remote()].push_back(upstream);
        }
    }
    const bool one = branchesToDelete_.size() == 1;
    const QString name = one ? "Delete '" + branchesToDelete_.front()->name() + "'"
                             : "Delete " + QString::number(branchesToDelete_.size()) + " branches";
    const QString what = one ? "'" + branchesToDelete_.front()->name() + "'" : QStringLiteral("these branches");
    // Upstreams deleted along with their branches no longer hold the branches' commits.
    QStringList deletedReferences = job.fullReferences;
    // With "topic" and its upstream "origin/topic" both to be deleted, both references go into the
    // assessment. If only "topic" were listed, commits held by "origin/topic" would look as if
    // they were still kept.
    for (const auto& [remote, upstreams] : job.upstreamsByRemote)
        for (const auto& upstream : upstreams)
            deletedReferences.append(upstream->fullReference());
    // git's --force is asked for only once the user knows what it costs.
    proceedUnlessLoss(QStringLiteral("Count unmerged commits"),
                      LossConfirmation::assessment(gitModule_, {.kind = git::loss::StepKind::deleteBranch,
                                                                .takenReferences = deletedReferences},
                                                   {"Deleting " + what, tr("Delete Anyway")}),
        [this, job, name] {
            // The job is captured by value, so the work has its own copy of the names and
            // references gathered here.
            startJob(name, Job::logged, [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
                // This needs its own statement before the call below: the order in which arguments
                // are evaluated is not fixed, and the check has to exist before run deletes
                // anything.
                const auto unchanged = repositoryUnchangedSince(job.gitModule);
                sheet.endOrRefuse(*monitor, job.run(sheet, monitor), unchanged);
            });
        });
}

} // namespace krel
