#include "Commands/Tools/OpenRepositoryInExternalEditor.h"

#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "Commands/WeakSheetHost.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace krel::OpenRepositoryInExternalEditor {

namespace {

void addEditorItems(QMenu* menu, SheetHost& host, const QString& folder)
{
    if (!menu)
        return;
    const WeakSheetHost target(host);
    const ExternalRepositoryEditor unity(ExternalRepositoryEditor::Kind::unity);
    if (unity.launchPath()) {
        QStringList projects;
        FileHelper::findSubdirectories(QStringLiteral("ProjectSettings"), folder, projects, 2);
        for (const QString& project : projects) {
            menu->addAction(unity.icon(), "Open " + QFileInfo(project).fileName() + " in " + unity.title(), menu,
                            [project, unity, target] { execute(project, unity, target.get()); });
        }
    }
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedRepositoryEditors()) {
        menu->addAction(editor.icon(), QObject::tr("Open in ") + editor.title(), menu,
                        [folder, editor, target] { execute(folder, editor, target.get()); });
    }
}

} // namespace

void addMenuItems(QMenu* menu, SheetHost& host)
{
    if (host.repositoryDocument() && host.repositoryDocument()->gitModule())
        addEditorItems(menu, host, host.repositoryDocument()->gitModule()->path());
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    if (host.repositoryDocument() && host.repositoryDocument()->gitModule() && submodules.size() == 1)
        addEditorItems(menu, host, QDir(host.repositoryDocument()->gitModule()->path()).filePath(submodules.front().path));
}

bool execute(const QString& folder, const ExternalRepositoryEditor& editor, SheetHost* host)
{
    return OpenFileInExternalEditor::execute(editor, editor.folderArguments(folder), host);
}

} // namespace krel::OpenRepositoryInExternalEditor
