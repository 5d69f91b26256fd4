#include "Commands/Tools/OpenFileInExternalEditor.h"

#include "RepositoryTab/RepositoryController.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace krel {

void OpenFileInExternalEditor::addMenuItems(QMenu* menu, RepositoryController* controller, const QString& path,
                                            int line) const
{
    if (!menu || !controller || !controller->document()->gitModule() || line < 1)
        return;
    const QString absolute = QDir(controller->document()->gitModule()->workTree()).filePath(path);
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedFileEditors()) {
        const auto arguments = editor.lineArguments(absolute, line);
        if (!arguments)
            continue;
        menu->addAction(editor.icon(), QObject::tr("Reveal Line in ") + editor.title(), menu,
                        [this, editor, arguments = *arguments] { execute(editor, arguments); });
    }
}

bool OpenFileInExternalEditor::execute(const ExternalRepositoryEditor& editor, const QStringList& arguments) const
{
    const auto launchPath = editor.launchPath();
    if (!launchPath) {
        logError("Cannot find runner of external repo editor '" + editor.title() + "'.");
        return false;
    }
    if (!QFileInfo::exists(*launchPath)) {
        logError("Launch path " + *launchPath + " doesn't exist");
        return false;
    }
    if (!QProcess::startDetached(*launchPath, arguments)) {
        logError("Cannot start " + editor.title() + " (" + *launchPath + ")");
        return false;
    }
    return true;
}

} // namespace krel
