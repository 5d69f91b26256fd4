/*
 * Starts the preferred terminal in a repository or submodule folder, from a menu item, a quick
 * launch command or a direct call. execute(folder) does the launching and answers with a bool. The
 * ways in that have a tab go through openInTerminalReporting, which turns a false answer into a
 * message there.
 */
#include "Commands/Tools/OpenRepositoryInTerminal.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/Gui/TerminalClient.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMenu>
#include <QProcess>

namespace krel::OpenRepositoryInTerminal {

namespace {

void openInTerminalReporting(const WeakSheetHost& target, const QString& folder)
{
    // The launch comes first in the condition, so the terminal starts even when the tab is gone;
    // only the message needs the tab.
    if (!execute(folder) && target)
        CommandSupport::explain(*target.get(), QObject::tr("No terminal application could be started."));
}

} // namespace

bool execute(const QString& folder)
{
    // The preference and the folder together yield the program, its arguments and its working
    // directory. An empty result is logged here, since there is nothing to start.
    const auto launch = TerminalClient::launch(UserDefaults::standard().value(PreferenceKey::terminalClient), folder);
    if (!launch) {
        logError(QStringLiteral("No terminal application is installed"));
        return false;
    }
    return QProcess::startDetached(launch->program, launch->arguments, launch->workingDirectory);
}

void execute(SheetHost& host)
{
    if (host.repositoryDocument() && host.repositoryDocument()->gitModule())
        openInTerminalReporting(WeakSheetHost(host), host.repositoryDocument()->gitModule()->path());
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    if (!menu || !host.repositoryDocument() || !host.repositoryDocument()->gitModule() || submodules.size() != 1)
        return;
    // The folder is fixed while the menu is built, so the item does not depend on the submodule
    // list later on.
    const QString folder = QDir(host.repositoryDocument()->gitModule()->path()).filePath(submodules.front().path);
    menu->addAction(QObject::tr("Open in Terminal"), menu,
                    [folder, target = WeakSheetHost(host)] { openInTerminalReporting(target, folder); });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept, so the returned reference stays valid. The handler ignores
    // its argument list, because the folder comes from the host alone.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Terminal"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::OpenRepositoryInTerminal
