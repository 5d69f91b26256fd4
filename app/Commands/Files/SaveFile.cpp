/*
 * Asks for a destination, then writes one version of a file there in a background job. `execute`
 * fixes the module, revision and path before the save panel opens, so a later change in the tab
 * does not alter what is saved. The tab itself is held weakly: if it is gone when the panel
 * closes, no job starts, and if it goes later, no error is shown.
 */
#include "Commands/Files/SaveFile.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Git/Commands/Blob/Blob.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/FileManagerExtensions.h"

#include <QDir>
#include <QFileInfo>

namespace krel::SaveFile {

namespace {

// The panel opens in the nearest existing folder of the file's place in the work tree, else in the
// first source folder, else in the home folder.
QString saveStartFolder(const GitModule& gitModule, const QString& path)
{
    if (auto folder = FileManagerExtensions::nearestExistingDirectory(QDir(gitModule.workTree()).filePath(path)))
        return *folder;
    const QStringList& sources = RepositoryList::shared().sourceDirs();
    return sources.isEmpty() ? QDir::homePath() : sources.first();
}

} // namespace

void execute(SheetHost& host, const ChangedFile& file, const QString& sha)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule())
        return;
    const GitModulePtr module = document->gitModule();
    const QString name = QFileInfo(file.path()).fileName();
    // A deleted file is not in the commit itself: for `sha` abc the version is read from abc^.
    const QString revision = file.changeType() == ChangedFile::ChangeType::deleted ? sha + u'^' : sha;
    const WeakSheetHost target(host);
    CommandPanels::save(
        host.sheetParent(), {QObject::tr("Save As"), saveStartFolder(*module, file.path()), name},
        [target, module, revision, path = file.path(), name](std::optional<QString> destination) {
            SheetHost* host = target.get();
            if (!destination || !host)
                return;
            // Large files and downloads must not hold up the window; a failed save is shown.
            CommandSupport::scheduleJob(
                *host, "Saving '" + name + "'",
                [module, revision, path, destination = *destination](const std::shared_ptr<JobMonitor>& monitor) {
                    return git::blob::saveVersion(*module, revision, path, destination, monitor);
                },
                [](SheetHost* host, const CommandSupport::Outcome& outcome, const JobMonitor& monitor) {
                    // A canceled save is no failure to report.
                    if (host && !outcome.ok() && !monitor.isCanceled())
                        host->repositoryDocument()->showError(outcome.error());
                });
        });
}

} // namespace krel::SaveFile
