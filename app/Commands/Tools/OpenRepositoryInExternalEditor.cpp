/*
 * Fills menus with items that open a folder in the installed repository editors, plus items for
 * the Unity projects found in that folder. The two public addMenuItems overloads only determine
 * the folder, the repository's own or a submodule's, and leave the rest to addFolderItems. The
 * items and execute all end in OpenFileInExternalEditor::execute, which launches the program and
 * reports failures.
 */
#include "Commands/Tools/OpenRepositoryInExternalEditor.h"

#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/FileHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace krel::OpenRepositoryInExternalEditor {

namespace {

void addFolderItems(QMenu* menu, SheetHost& host, const QString& folder)
{
    if (!menu)
        return;
    // Held weakly because an item can be triggered later: without the tab the editor still starts,
    // but no failure is shown.
    const WeakSheetHost target(host);
    const ExternalRepositoryEditor unity(ExternalRepositoryEditor::Kind::unity);
    // The folder is searched for projects only when Unity has a launch path. One folder can hold
    // several projects, so each match gets its own item, labelled with the last part of its path.
    if (unity.launchPath()) {
        QStringList projects;
        FileHelper::findSubdirectories(QStringLiteral("ProjectSettings"), folder, projects, 2);
        for (const QString& project : projects) {
            menu->addAction(unity.icon(), "Open " + QFileInfo(project).fileName() + " in " + unity.title(), menu,
                            [project, unity, target] { OpenFileInExternalEditor::execute(unity, unity.folderArguments(project), target); });
        }
    }
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedRepositoryEditors()) {
        menu->addAction(editor.icon(), QObject::tr("Open in ") + editor.title(), menu,
                        [folder, editor, target] { OpenFileInExternalEditor::execute(editor, editor.folderArguments(folder), target); });
    }
}

} // namespace

void addMenuItems(QMenu* menu, SheetHost& host)
{
    if (const RepositoryDocument* document = host.repositoryDocument(); document && document->gitModule())
        addFolderItems(menu, host, document->gitModule()->path());
}

void addMenuItems(QMenu* menu, SheetHost& host, const std::vector<Submodule>& submodules)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // The size test has to come before front(), which is undefined on an empty vector. A submodule
    // path such as "libs/zlib" is joined to the repository folder "/src/app" as
    // "/src/app/libs/zlib".
    if (document && document->gitModule() && submodules.size() == 1)
        addFolderItems(menu, host, QDir(document->gitModule()->path()).filePath(submodules.front().path));
}

bool execute(const QString& folder, const ExternalRepositoryEditor& editor, SheetHost& host)
{
    return OpenFileInExternalEditor::execute(editor, editor.folderArguments(folder), WeakSheetHost(host));
}

} // namespace krel::OpenRepositoryInExternalEditor
