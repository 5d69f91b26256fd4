/*
 * Asks how to cherry-pick one or several commits and runs the pick as a job. The constructor fills
 * either the single commit view or the list, and submit copies the choices into a CherryPickJob.
 * The job then works from those copies, calls git and passes the outcome to
 * BranchJobSheet::finishOperation. Commits come in newest first and are turned round on the way to
 * git.
 */
#include "Commands/Branch/CherryPick/CherryPickController.h"

#include "Git/Commands/Sequencer/Sequencer.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/GitPointsView.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// The choices of the sheet as plain values, so that running the job reads no widget.
struct CherryPickJob {
    GitModulePtr gitModule;
    std::vector<Sha> shas; // oldest first
    bool noCommit = false;
    bool appendOriginSha = false;
    std::optional<int> mainline;
    SubmodulesToUpdate submodules;

    void run(const BranchJobSheet::Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) const
    {
        // Obtained before git runs and used after it: obtained later, it would start from a
        // repository the pick has already changed.
        const auto unchanged = repositoryUnchangedSince(gitModule);
        sheet.showStatus(QStringLiteral("Cherry picking…"));
        const auto picked =
            git::sequencer::cherryPick(*gitModule, shas, noCommit, appendOriginSha, mainline, monitor);
        BranchJobSheet::finishOperation(sheet, *gitModule, picked, submodules, monitor, unchanged);
    }
};

} // namespace

CherryPickController::CherryPickController(GitModulePtr gitModule, std::vector<RevisionPtr> revisions,
                                           std::vector<Sha> firstRevisionParents, SubmodulesToUpdate submodulesToUpdate,
                                           QWidget* parent)
    : MergeParentSheet(std::move(gitModule), std::move(firstRevisionParents), parent), revisions_(std::move(revisions)),
      submodulesToUpdate_(std::move(submodulesToUpdate))
{
    QVBoxLayout* column = makeColumn(true);
    column->addWidget(makeTitleLabel(tr("Cherry Pick")));
    gitPointView = new GitPointView(contentView());
    gitPointsView = new GitPointsView(contentView());
    column->addWidget(gitPointView);
    column->addWidget(gitPointsView);
    addParentRow(column);
    commitChangesCheckbox = new QCheckBox(tr("Commit changes"), contentView());
    commitChangesCheckbox->setChecked(true);
    appendOriginShaCheckbox = new QCheckBox(tr("Append the origin commit id to the message"), contentView());
    column->addWidget(commitChangesCheckbox);
    column->addWidget(appendOriginShaCheckbox);
    column->addStretch(1);

    appendOriginShaCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::cherryPickSheetAppendOriginSha));
    // Without a commit there is no message to append the id to, so the box is cleared as well as
    // disabled. Switching commits back on enables it but does not tick it again.
    connect(commitChangesCheckbox, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            appendOriginShaCheckbox->setChecked(false);
        appendOriginShaCheckbox->setEnabled(on);
    });
    // CherryPick::execute refuses an empty list, so the other case means two commits or more. Both
    // views are created either way and the unused one is hidden, which keeps both pointers valid.
    if (revisions_.size() == 1) {
        gitPointView->setFixedHeight(26);
        gitPointsView->hide();
        gitPointView->setGitPoint(AnyGitPoint(revisions_.front()));
        submitButton->setText(tr("Cherry Pick"));
    } else {
        gitPointsView->setFixedHeight(82);
        gitPointView->hide();
        for (const RevisionPtr& revision : revisions_)
            gitPointsView->gitPoints.append(AnyGitPoint(revision));
        gitPointsView->reloadData();
        submitButton->setText("Cherry Pick " + QString::number(revisions_.size()) + " commits");
    }
    // With several commits offersParentChoice is false, so a merge among the input gets this
    // message in place of a choice of mainline.
    if (revisions_.size() > 1 && isMergeRevision())
        setStatus(SheetStatus::error, tr("A merge commit can only be cherry-picked on its own"));
    updateSubmitButton();
}

void CherryPickController::submit()
{
    // Guards against a second start while a job runs, and against a submit that does not come from
    // an enabled button.
    if (longOperationInProgress || !isInputValid())
        return;
    // noCommit is the opposite of the checkbox, hence the negation. The list of ids starts empty
    // and is filled below.
    CherryPickJob job{gitModule_, {}, !commitChangesCheckbox->isChecked(), appendOriginShaCheckbox->isChecked(),
                      mainline(), submodulesToUpdate_};
    // Rows C, B, A, newest first, become A, B, C, so that a commit is applied after the older ones
    // it may build on.
    for (auto revision = revisions_.rbegin(); revision != revisions_.rend(); ++revision)
        job.shas.push_back((*revision)->sha());
    // Stored at submit, not at each toggle, so a cancelled sheet leaves the preference as it was.
    UserDefaults::standard().set(PreferenceKey::cherryPickSheetAppendOriginSha, job.appendOriginSha);
    // The lambda owns a copy of the job; the sheet is reached through the handle alone.
    startJob(QStringLiteral("Cherry Pick"), Job::logged,
             [job](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) { job.run(sheet, monitor); });
}

} // namespace krel
