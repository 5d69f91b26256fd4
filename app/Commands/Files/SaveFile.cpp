#include "Commands/Files/SaveFile.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Git/Commands/Blob/Blob.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

QString startFolder(const GitModule& gitModule, const QString& path)
{
    if (auto folder = FileManagerExtensions::nearestExistingDirectory(QDir(gitModule.workTree()).filePath(path)))
        return *folder;
    const QStringList& sources = RepositoryList::shared().sourceDirs();
    return sources.isEmpty() ? QDir::homePath() : sources.first();
}

} // namespace

void SaveFile::execute(RepositoryController* controller, const ChangedFile& file, const QString& sha) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    const GitModulePtr module = controller->document()->gitModule();
    const QString name = QFileInfo(file.path()).fileName();
    const QString revision = file.changeType() == ChangedFile::ChangeType::deleted ? sha + u'^' : sha;
    QPointer<RepositoryController> target(controller);
    CommandPanels::save(
        CommandSupport::tabOf(controller), {QObject::tr("Save As"), startFolder(*module, file.path()), name},
        [target, module, revision, path = file.path(), name](std::optional<QString> destination) {
            if (!destination || !target)
                return;
            // Large files and downloads must not hold up the window; a failed save is shown.
            CommandSupport::scheduleJob(
                target, "Saving '" + name + "'",
                [module, revision, path, destination = *destination](const std::shared_ptr<JobMonitor>& monitor) {
                    return git::blob::saveVersion(*module, revision, path, destination, monitor);
                },
                [](RepositoryController* controller, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
                    if (controller && !outcome.ok() && !monitor.isCanceled())
                        controller->document()->showError(outcome.error());
                });
        });
}

} // namespace krel
