/*
 * Holds the form and job start that the stash sheet and the snapshot sheet share; the two differ
 * in titles, icon, job name and the function their work() returns. submit() copies the input into
 * a Request, remembers the checkbox and starts a job. The job notes the newest stash, runs that
 * function and passes its result to endOrRefuse() with a check of whether the stash list stayed
 * the same.
 */
#include "Commands/Stash/StashChangesSheet.h"

#include "Commands/Stash/StashListWatch.h"

#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Commands/Stashes/StashLocalChanges.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

StashChangesSheet::StashChangesSheet(GitModulePtr gitModule, const QString& title, const QString& submitTitle,
                                     bool withIcon, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule))
{
    auto* column = makeColumn(withIcon);
    submitButton->setText(submitTitle);
    messageLabel = makeTitleLabel(title);
    stashMessageTextField = new QLineEdit(contentView());
    stashMessageTextField->setPlaceholderText(tr("Message (optional)"));
    stageNewFilesCheckbox = new QCheckBox(tr("Stage new files"), contentView());
    stageNewFilesCheckbox->setChecked(UserDefaults::standard().value(PreferenceKey::saveStashSheetStageNewFiles));
    column->addWidget(messageLabel);
    column->addWidget(fieldLabel(tr("Message:"), stashMessageTextField));
    column->addWidget(stashMessageTextField);
    column->addWidget(stageNewFilesCheckbox);
    column->addStretch(1);
    resizeWideForProblems(190);
}

void StashChangesSheet::submit()
{
    // Without this, submitting again while a job runs would start a second stash.
    if (longOperationInProgress)
        return;
    const QString text = stashMessageTextField->text();
    // An empty field becomes nullopt, not an empty message. The text is not trimmed, so a message
    // of spaces alone is passed on as typed.
    const Request request{gitModule_, text.isEmpty() ? std::nullopt : std::optional<QString>(text),
                          stageNewFilesCheckbox->isChecked()};
    UserDefaults::standard().set(PreferenceKey::saveStashSheetStageNewFiles, request.stageNewFiles);
    // work() is called here, while the sheet surely exists, and not inside the job. The job holds
    // copies of the request and the function and never uses `this`, so it reads no widgets from
    // its own thread.
    startJob(jobName(), Job::logged, [request, work = work()](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
        sheet.showStatus(QStringLiteral("Stashing..."));
        // Must come before work() runs, because the call records the id of refs/stash at that
        // moment. Taken afterwards, it would compare the new id with itself and report no change
        // even though a stash was stored.
        const auto unchanged = stashListUnchangedSince(request.gitModule);
        sheet.endOrRefuse(*monitor, work(request, monitor), unchanged);
    });
}

QWidget* StashChangesSheet::refusableField() const
{
    return stashMessageTextField;
}

CreateStashController::CreateStashController(GitModulePtr gitModule, QWidget* parent)
    : StashChangesSheet(std::move(gitModule), tr("Stash Local Changes"), QStringLiteral("Save Stash"), false, parent)
{
}

std::function<GitResult<std::monostate>(const StashChangesSheet::Request&, const std::shared_ptr<JobMonitor>&)>
CreateStashController::work() const
{
    return [](const Request& request, const std::shared_ptr<JobMonitor>& monitor) -> GitResult<std::monostate> {
        // Nothing to stash is no failure.
        const auto stashed = git::stashes::stashLocalChanges(*request.gitModule, request.message, request.stageNewFiles, monitor);
        if (!stashed.ok())
            return stashed.error();
        return std::monostate();
    };
}

SaveSnapshotController::SaveSnapshotController(GitModulePtr gitModule, QString headName, QWidget* parent)
    : StashChangesSheet(std::move(gitModule), tr("Save Snapshot"), QStringLiteral("Save Snapshot"), true, parent),
      headName_(std::move(headName))
{
}

std::function<GitResult<std::monostate>(const StashChangesSheet::Request&, const std::shared_ptr<JobMonitor>&)>
SaveSnapshotController::work() const
{
    // The name is captured by copy, so the function does not depend on the controller still being
    // there when the job calls it.
    return [headName = headName_](const Request& request, const std::shared_ptr<JobMonitor>& monitor) {
        return git::stashes::saveSnapshot(*request.gitModule, request.message, request.stageNewFiles, headName,
                                          monitor);
    };
}

} // namespace krel
