/*
 * Adds menu items that open a file at a line in an editor, and starts editor programs for them.
 * addMenuItems works out the absolute path and the arguments while the menu is built, so a
 * triggered item only passes them on to execute. execute looks the launcher up again, starts it
 * detached, and turns each kind of failure into a log entry and a message for the tab.
 */
#include "Commands/Tools/OpenFileInExternalEditor.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

namespace krel::OpenFileInExternalEditor {

void addMenuItems(QMenu* menu, SheetHost& host, const QString& path, int line)
{
    const RepositoryDocument* document = host.repositoryDocument();
    if (!menu || !document || !document->gitModule() || line < 1)
        return;
    // With the work tree "/src/app" and the path "lib/a.cpp" this gives "/src/app/lib/a.cpp".
    const QString absolute = QDir(document->gitModule()->workTree()).filePath(path);
    for (const ExternalRepositoryEditor& editor : ExternalRepositoryEditor::installedFileEditors()) {
        // An editor that yields no arguments for a line gets no item, rather than one that would
        // ignore the line.
        const auto arguments = editor.lineArguments(absolute, line);
        if (!arguments)
            continue;
        menu->addAction(editor.icon(), QObject::tr("Reveal Line in ") + editor.title(), menu,
                        [editor, arguments = *arguments, target = WeakSheetHost(host)] {
                            execute(editor, arguments, target);
                        });
    }
}

bool execute(const ExternalRepositoryEditor& editor, const QStringList& arguments, const WeakSheetHost& reportTo)
{
    const auto launchPath = editor.launchPath();
    QString failure;
    // The editor may have been removed since the menu was built, so the launcher is looked up and
    // checked here again. Each branch fills failure, which decides both the message and the return
    // value.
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
    if (SheetHost* host = reportTo.get(); host && !failure.isEmpty())
        CommandSupport::explain(*host, failure);
    return failure.isEmpty();
}

} // namespace krel::OpenFileInExternalEditor
