#include "Commands/Tools/OpenFileInExternalEditor.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>

namespace krel {

void OpenFileInExternalEditor::addMenuItems(QMenu* menu, RepositoryController* controller, const QString& path,
                                            int line) const
{
    if (!menu || !controller || !controller->document()->gitModule() || line < 1)
        return;
    const QString absolute = QDir(controller->document()->gitModule()->workTree()).filePath(path);
    const QPointer<RepositoryController> tab(controller);
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedFileEditors()) {
        const auto arguments = editor.lineArguments(absolute, line);
        if (!arguments)
            continue;
        menu->addAction(editor.icon(), QObject::tr("Reveal Line in ") + editor.title(), menu,
                        [this, editor, arguments = *arguments, tab] { execute(editor, arguments, tab); });
    }
}

bool OpenFileInExternalEditor::execute(const ExternalRepositoryEditor& editor, const QStringList& arguments,
                                       RepositoryController* controller) const
{
    const auto launchPath = editor.launchPath();
    QString failure;
    if (!launchPath) {
        logError("Cannot find runner of external repo editor '" + editor.title() + "'.");
        failure = QObject::tr("%1 is no longer installed.").arg(editor.title());
    } else if (!QFileInfo::exists(*launchPath)) {
        logError("Launch path " + *launchPath + " doesn't exist");
        failure = QObject::tr("%1 is no longer installed.").arg(editor.title());
    } else if (!QProcess::startDetached(*launchPath, arguments)) {
        logError("Cannot start " + editor.title() + " (" + *launchPath + ")");
        failure = QObject::tr("%1 could not be started (%2).").arg(editor.title(), *launchPath);
    }
    // A menu item that seems to do nothing leaves the user guessing.
    if (!failure.isEmpty() && controller)
        CommandSupport::explain(controller, failure);
    return failure.isEmpty();
}

} // namespace krel
