#include "Commands/Patch/ApplyPatch.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Commands/Patch/ShowApplyPatchSheetCommand.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

namespace {

void applyFile(RepositoryController* controller, const QString& path)
{
    UserDefaults::standard().setRecentPatchDirectory(QFileInfo(path).absolutePath());
    shared<ShowApplyPatchSheetCommand>().execute(controller, path);
}

} // namespace

void ApplyPatch::execute(RepositoryController* controller, const std::optional<QString>& patchFile) const
{
    if (!controller)
        return;
    if (patchFile) {
        applyFile(controller, *patchFile);
        return;
    }
    QPointer<RepositoryController> target(controller);
    CommandPanels::openFile(CommandSupport::tabOf(controller),
                            {QObject::tr("Apply Patch"), UserDefaults::standard().recentPatchDirectory().value_or(QDir::homePath()), {}},
                            [target](std::optional<QString> path) {
                                if (path && target)
                                    applyFile(target, *path);
                            });
}

const std::vector<CommandDescriptor>& ApplyPatch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Apply Patch…"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<ApplyPatch>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
