#include "Commands/Tools/OpenRepositoryInTerminal.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/Gui/TerminalClient.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QProcess>

namespace krel {

bool OpenRepositoryInTerminal::execute(const QString& folder) const
{
    const auto launch = TerminalClient::launch(UserDefaults::standard().value(PreferenceKey::terminalClient), folder);
    if (!launch) {
        logError(QStringLiteral("No terminal application is installed"));
        return false;
    }
    return QProcess::startDetached(launch->program, launch->arguments, launch->workingDirectory);
}

void OpenRepositoryInTerminal::execute(RepositoryController* controller) const
{
    if (controller && controller->document()->gitModule())
        openReporting(controller, controller->document()->gitModule()->path());
}

void OpenRepositoryInTerminal::openReporting(RepositoryController* controller, const QString& folder) const
{
    if (!execute(folder) && controller)
        CommandSupport::explain(controller, QObject::tr("No terminal application could be started."));
}

void OpenRepositoryInTerminal::addMenuItems(QMenu* menu, RepositoryController* controller,
                                            const std::vector<Submodule>& submodules) const
{
    if (!menu || !controller || !controller->document()->gitModule() || submodules.size() != 1)
        return;
    const QString folder = QDir(controller->document()->gitModule()->path()).filePath(submodules.front().path);
    menu->addAction(QObject::tr("Open in Terminal"), menu,
                    [this, folder, tab = QPointer<RepositoryController>(controller)] { openReporting(tab, folder); });
}

const std::vector<CommandDescriptor>& OpenRepositoryInTerminal::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Terminal"), {}, [](const std::vector<std::any>&, RepositoryController* controller) {
             shared<OpenRepositoryInTerminal>().execute(controller);
         }}};
    return commands;
}

} // namespace krel
