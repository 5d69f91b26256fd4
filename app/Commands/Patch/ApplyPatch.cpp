/*
 * Starts applying a patch file in the host's tab, provided it shows a repository. A given path
 * goes straight to the sheet, while without one a file panel asks first and continues in its
 * callback. Both ways end in applyPatchFile.
 */
#include "Commands/Patch/ApplyPatch.h"

#include "Commands/CommandPanels.h"
#include "Commands/CommandSupport.h"
#include "Commands/Patch/ShowApplyPatchSheetCommand.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace krel::ApplyPatch {

namespace {

void applyPatchFile(SheetHost& host, const QString& path)
{
    // Stores the folder, not the file, so that the next panel opens where this patch was found.
    UserDefaults::standard().setRecentPatchDirectory(QFileInfo(path).absolutePath());
    ShowApplyPatchSheetCommand::execute(host, path);
}

} // namespace

void execute(SheetHost& host, const std::optional<QString>& patchFile)
{
    if (!host.repositoryDocument())
        return;
    if (patchFile) {
        applyPatchFile(host, *patchFile);
        return;
    }
    // The panel answers later, when the tab may be closed, so the callback holds the host weakly.
    // A cancelled panel gives no path and changes nothing.
    CommandPanels::openFile(host.sheetParent(),
                            {QObject::tr("Apply Patch"), UserDefaults::standard().recentPatchDirectory().value_or(QDir::homePath()), {}},
                            [target = WeakSheetHost(host)](std::optional<QString> path) {
                                if (path && target)
                                    applyPatchFile(*target.get(), *path);
                            });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Apply Patch…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::ApplyPatch
