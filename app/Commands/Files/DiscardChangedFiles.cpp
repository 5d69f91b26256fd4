#include "Commands/Files/DiscardChangedFiles.h"

#include "Commands/CommandSupport.h"
#include "Commands/StagingSlot.h"
#include "Sheets/LossConfirmation.h"
#include "Commands/Submodule/DiscardSubmoduleChanges.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

namespace krel {

void DiscardChangedFiles::execute(StagingSlot* slot, RepositoryController* controller,
                                  const std::vector<ChangedFile>& files) const
{
    QStringList submodulePaths;
    std::vector<ChangedFile> others;
    for (const ChangedFile& file : files) {
        if (file.isSubmodule())
            submodulePaths.append(file.path());
        else
            others.push_back(file);
    }
    if (others.empty()) {
        shared<DiscardSubmoduleChanges>().execute(slot, controller, submodulePaths);
        return;
    }
    const QString button = others.size() < 2 ? QObject::tr("Discard")
                                             : "Discard Changes in " + QString::number(others.size()) + " Files";
    QStringList changed, untracked;
    for (const ChangedFile& file : others)
        (git::workingDirectory::isDeletedOnDiscard(file) ? untracked : changed).append(file.path());
    QPointer<StagingSlot> staging(slot);
    QPointer<RepositoryController> target(controller);
    CommandSupport::confirm(
        controller, QStringLiteral("discardFilesAlert"),
        QObject::tr("Do you want to discard all your changes in the selected files?"),
        QObject::tr("All uncommitted changes will be lost.") + "\n\n" + LossConfirmation::describe(changed, untracked),
        button, [staging, target, others, submodulePaths] {
            if (!target)
                return;
            // Submodules are left to their own question: the file discard never touches them.
            StagingSlot::runDiscard(
                staging, target, QStringLiteral("Discard Changes"),
                [module = target->document()->gitModule(), others](const std::shared_ptr<JobMonitor>& monitor) {
                    return git::workingDirectory::discard(*module, others, monitor);
                },
                Subdomain{Subdomain::workingCopy, Subdomain::submodules},
                [staging, submodulePaths](RepositoryController* controller) {
                    shared<DiscardSubmoduleChanges>().execute(staging, controller, submodulePaths);
                });
        });
}

} // namespace krel
