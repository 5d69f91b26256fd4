/*
 * Confirms and carries out the deletion of one or more tags, locally and on the remotes if the box
 * is ticked. submit copies the tags and remotes, then passes the deletion as a continuation to the
 * loss check. The deletion runs as a job, and once it succeeds the job queues the settings change
 * on the main thread and then ends the sheet. The constructor chooses the singular or plural form
 * of the texts and the matching view.
 */
#include "Commands/Tag/RemoveTagController.h"

#include "Sheets/Confirmation.h"
#include "Sheets/LossConfirmation.h"
#include "Git/Commands/Remotes/Remotes.h"
#include "Sheets/OnDisk/RepositoryUnchanged.h"
#include "Widgets/Views/GitPointView.h"
#include "Widgets/Views/GitPointsView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

RemoveTagController::RemoveTagController(GitModulePtr gitModule, std::vector<std::shared_ptr<const Tag>> tags,
                                         std::vector<std::shared_ptr<const Remote>> remotes, QWidget* parent)
    : BranchJobSheet(parent), gitModule_(std::move(gitModule)), tags_(std::move(tags)), remotes_(std::move(remotes))
{
    auto* column = makeColumn(false);
    // An empty list takes the plural branch too, so front() is reached only with exactly one tag.
    const bool one = tags_.size() == 1;
    sheetHeader = makeTitleLabel(one ? tr("Delete Tag") : tr("Delete Tags"));
    sheetDescription = new QLabel(one ? tr("Delete tag from your repository") : tr("Delete tags from your repository"),
                                  contentView());
    sheetTitle = new QLabel(one ? tr("Tag:") : tr("Tags:"), contentView());
    gitPointView = new GitPointView(contentView());
    gitPointsView = new GitPointsView(contentView());
    if (one) {
        gitPointView->setGitPoint(AnyGitPoint(std::shared_ptr<const GitPoint>(tags_.front())));
        gitPointsView->hide();
    } else {
        gitPointView->hide();
        for (const auto& tag : tags_)
            gitPointsView->gitPoints.append(AnyGitPoint(std::shared_ptr<const GitPoint>(tag)));
        // The points are all appended first, then shown with a single reload.
        gitPointsView->reloadData();
        gitPointsView->setFixedHeight(82);
    }
    deleteRemoteCheckbox = new QCheckBox(
        one ? tr("Delete tag from remote repositories") : tr("Delete tags from remote repositories"), contentView());
    // The box cannot be ticked without remotes, so submit then hands over an empty remote list.
    if (remotes_.empty()) {
        deleteRemoteCheckbox->setChecked(false);
        deleteRemoteCheckbox->setEnabled(false);
    }
    fetchNoteLabel = new QLabel(one ? tr("A remote that still has the tag gives it back with the next fetch.")
                                    : tr("A remote that still has one of the tags gives it back with the next fetch."),
                                contentView());
    fetchNoteLabel->setObjectName(QStringLiteral("fetchNote"));
    fetchNoteLabel->setWordWrap(true);
    // Matches the box as it starts out, unticked: the note shows if there are remotes. From then
    // on the toggled signal shows it when the box is cleared and hides it when it is ticked.
    fetchNoteLabel->setVisible(!remotes_.empty());
    connect(deleteRemoteCheckbox, &QCheckBox::toggled, fetchNoteLabel, [note = fetchNoteLabel](bool fromRemotes) {
        note->setVisible(!fromRemotes);
    });
    submitButton->setText(one ? tr("Delete Tag") : "Delete " + QString::number(tags_.size()) + " Tags");
    Confirmation::guard(*this);

    column->addWidget(sheetHeader);
    column->addWidget(sheetDescription);
    column->addWidget(sheetTitle);
    column->addWidget(gitPointView);
    column->addWidget(gitPointsView);
    column->addWidget(deleteRemoteCheckbox);
    column->addWidget(fetchNoteLabel);
    column->addStretch(1);
}

void RemoveTagController::removeFromSettings(RepositorySettings::Values& values, const QStringList& fullReferences)
{
    // The two lists differ on duplicates. Removing a from a, b, a leaves b in the pinned list, but
    // b, a in the filter. A reference that is not listed changes nothing.
    for (const QString& reference : fullReferences) {
        values.pinnedReferences.removeAll(reference);
        values.filterReferences.removeOne(reference);
    }
}

void RemoveTagController::submit()
{
    // A second submit while the job runs must not start another deletion.
    if (longOperationInProgress)
        return;
    QList<Tag> tags;
    QStringList references;
    for (const auto& tag : tags_) {
        tags.append(*tag);
        references.append(tag->fullReference());
    }
    QList<Remote> remotes;
    // An unticked box leaves the list empty, which limits the deletion to the local repository.
    if (deleteRemoteCheckbox->isChecked())
        for (const auto& remote : remotes_)
            remotes.append(*remote);
    const QString name =
        tags_.size() == 1 ? "Delete tag '" + tags_.front()->name() + "'" : "Delete " + QString::number(tags_.size()) + " tags";
    // This lambda uses the sheet itself to start the job and so may only be called while the sheet
    // lives. The job inside captures copies and the module pointer instead, because it runs on
    // another thread.
    const auto run = [this, name, tags, remotes, references] {
        startJob(name, Job::logged, [module = gitModule_, tags, remotes, references](const Handle& sheet,
                                                                           const std::shared_ptr<JobMonitor>& monitor) {
            sheet.showStatus(QStringLiteral("Deleting…"));
            // Made before the deletion starts, so that it stands for the repository as it was;
            // created after the call, it could not tell what a failed attempt had changed.
            const auto unchanged = repositoryUnchangedSince(module);
            const auto deleted = git::remotes::deleteTags(*module, tags, remotes, monitor);
            // Returning here leaves the settings alone, so the pinned and filtered references
            // survive a failed deletion.
            if (!deleted.ok()) {
                sheet.endOrRefuse(*monitor, deleted, unchanged);
                return;
            }
            // The live settings on the main thread, so that nothing changed meanwhile is lost; before
            // the sheet ends, so that the command's refresh reads them.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [module, references] {
                    // removeFromSettings is static, so this works even if the sheet is gone when
                    // the queued call runs. The change has to come before save, which would
                    // otherwise store the old lists.
                    module->settings().modify(
                        [&](RepositorySettings::Values& values) { removeFromSettings(values, references); });
                    RepositorySettings::save(*module);
                },
                Qt::QueuedConnection);
            sheet.end(KrelSheetResult::success());
        });
    };
    // A commit only the tag holds is reachable from nothing once it goes.
    const QString what = tags_.size() == 1 ? "'" + tags_.front()->name() + "'" : QStringLiteral("these tags");
    // submit deletes nothing itself: run is handed over to be called once the check allows it. All
    // references go in together, because a commit held by two of the tags is lost only when both
    // are deleted.
    proceedUnlessLoss(QStringLiteral("Check what the tag holds"),
                      LossConfirmation::assessment(gitModule_, {.kind = git::loss::StepKind::deleteTag,
                                                                .takenReferences = references},
                                                   {"Deleting " + what, tr("Delete Anyway")}),
                      run);
}

} // namespace krel
