/*
 * Discards the selected files in two rounds, plain files first and submodules after, each with its
 * own question. The selection is split up front; once the user confirms, the plain files go
 * through a discard job of the staging slot, and that job's follow-up starts the submodule round.
 * The slot and the tab are held weakly, since either may be gone by the time of the answer.
 */
#include "Commands/Files/DiscardChangedFiles.h"

#include "Commands/CommandSupport.h"
#include "Commands/StagingSlot.h"
#include "Sheets/LossConfirmation.h"
#include "Commands/Submodule/DiscardSubmoduleChanges.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::DiscardChangedFiles {

void execute(StagingSlot* slot, SheetHost& host,
                                  const std::vector<ChangedFile>& files)
{
    QStringList submodulePaths;
    std::vector<ChangedFile> others;
    for (const ChangedFile& file : files) {
        if (file.isSubmodule())
            submodulePaths.append(file.path());
        else
            others.push_back(file);
    }
    // With no plain file selected, the first question would be about nothing, so the submodules
    // are asked about directly.
    if (others.empty()) {
        DiscardSubmoduleChanges::execute(slot, host, submodulePaths);
        return;
    }
    // Counts plain files only: 3 files and 1 submodule give "Discard Changes in 3 Files", while a
    // single file gives plain "Discard".
    const QString button = others.size() < 2 ? QObject::tr("Discard")
                                             : "Discard Changes in " + QString::number(others.size()) + " Files";
    QStringList changed, untracked;
    // Sorted by what the discard does to the file, so that the text can tell files that are
    // deleted from files that only lose their changes.
    for (const ChangedFile& file : others)
        (git::workingDirectory::isDeletedOnDiscard(file) ? untracked : changed).append(file.path());
    QPointer<StagingSlot> staging(slot);
    WeakSheetHost target(host);
    CommandSupport::confirm(
        host, QStringLiteral("discardFilesAlert"),
        QObject::tr("Do you want to discard all your changes in the selected files?"),
        QObject::tr("All uncommitted changes will be lost.") + "\n\n" + LossConfirmation::describe(changed, untracked),
        button, [staging, target, others, submodulePaths] {
            SheetHost* host = target.get();
            if (!host)
                return;
            // Submodules are left to their own question: the file discard never touches them.
            StagingSlot::runDiscard(
                staging, *host, QStringLiteral("Discard Changes"),
                [module = host->repositoryDocument()->gitModule(), others](const std::shared_ptr<JobMonitor>& monitor) {
                    return git::workingDirectory::discard(*module, others, monitor);
                },
                Subdomain{Subdomain::workingCopy, Subdomain::submodules},
                [staging, submodulePaths](SheetHost& host) {
                    DiscardSubmoduleChanges::execute(staging, host, submodulePaths);
                });
        });
}

} // namespace krel::DiscardChangedFiles
