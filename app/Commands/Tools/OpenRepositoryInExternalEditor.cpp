#include "Commands/Tools/OpenRepositoryInExternalEditor.h"

#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "platform/FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace krel {

void OpenRepositoryInExternalEditor::addMenuItems(QMenu* menu, RepositoryController* controller) const
{
    if (controller && controller->document()->gitModule())
        addItems(menu, controller, controller->document()->gitModule()->path());
}

void OpenRepositoryInExternalEditor::addMenuItems(QMenu* menu, RepositoryController* controller,
                                                  const std::vector<Submodule>& submodules) const
{
    if (controller && controller->document()->gitModule() && submodules.size() == 1)
        addItems(menu, controller, QDir(controller->document()->gitModule()->path()).filePath(submodules.front().path));
}

void OpenRepositoryInExternalEditor::addItems(QMenu* menu, RepositoryController* controller,
                                              const QString& folder) const
{
    if (!menu)
        return;
    const QPointer<RepositoryController> tab(controller);
    const ExternalRepositoryEditor unity(ExternalRepositoryEditor::Kind::unity);
    if (unity.launchPath()) {
        QStringList projects;
        FileHelper::findSubdirectories(QStringLiteral("ProjectSettings"), folder, projects, 2);
        for (const QString& project : projects) {
            menu->addAction(unity.icon(), "Open " + QFileInfo(project).fileName() + " in " + unity.title(), menu,
                            [this, project, unity, tab] { execute(project, unity, tab); });
        }
    }
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedRepositoryEditors()) {
        menu->addAction(editor.icon(), QObject::tr("Open in ") + editor.title(), menu,
                        [this, folder, editor, tab] { execute(folder, editor, tab); });
    }
}

bool OpenRepositoryInExternalEditor::execute(const QString& folder, const ExternalRepositoryEditor& editor,
                                             RepositoryController* controller) const
{
    return shared<OpenFileInExternalEditor>().execute(editor, editor.folderArguments(folder), controller);
}

} // namespace krel
