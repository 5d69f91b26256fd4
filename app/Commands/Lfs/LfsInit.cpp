#include "Commands/Lfs/LfsInit.h"

#include "Commands/CommandSupport.h"
#include "Commands/Lfs/LfsLock.h"
#include "Commands/Lfs/LfsUnlock.h"
#include "Git/Commands/Lfs/Lfs.h"
#include "Git/Commands/Lfs/LfsTransfers.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"

#include <QMenu>

namespace krel {

void LfsInit::execute(RepositoryController* controller) const
{
    if (!controller || !controller->document()->gitModule())
        return;
    CommandSupport::scheduleJob(
        controller, QStringLiteral("Initialize GitLFS"),
        [module = controller->document()->gitModule()](const std::shared_ptr<JobMonitor>& monitor) -> CommandSupport::Outcome {
            const auto installed = git::lfs::installLocally(*module, monitor);
            if (!installed.ok())
                return installed;
            return git::lfs::pull(*module, std::nullopt, monitor);
        },
        [](RepositoryController* target, const CommandSupport::Outcome& outcome, const JobMonitor&) {
            if (!target)
                return;
            CommandSupport::refresh(target, Subdomain::repositoryData, RefreshSelection::keep(), true);
            if (!outcome.ok())
                target->document()->showError(outcome.error());
        });
}

void LfsInit::addMenuItems(QMenu* menu, RepositoryController* controller, const ChangedFile& changedFile) const
{
    if (!menu || !controller || !controller->document()->repositoryData() || !controller->document()->repositoryData()->gitLfsInitialized ||
        changedFile.isSubmodule())
        return;
    menu->addSeparator();
    auto* submenu = new QMenu(QStringLiteral("LFS"), menu);
    QPointer<RepositoryController> target(controller);
    const QString path = changedFile.path();
    QObject::connect(submenu->addAction(QStringLiteral("Lock")), &QAction::triggered, submenu, [target, path] {
        if (target)
            shared<LfsLock>().execute(target, path);
    });
    QObject::connect(submenu->addAction(QStringLiteral("Unlock")), &QAction::triggered, submenu, [target, path] {
        if (target)
            shared<LfsUnlock>().execute(target, path);
    });
    QAction* item = menu->addMenu(submenu);
    bool offered = false;
    for (const auto& remote : controller->document()->repositoryData()->remotes)
        offered = offered || remote->repositoryUrl().remoteType() != RemoteType::Bitbucket;
    item->setEnabled(offered);
}

} // namespace krel
