/*
 * Passes paths to the desktop's file manager and reports a failure in the tab, if that still
 * exists. Only a single path gets the climb to an existing ancestor.
 */
#include "Commands/Files/RevealInFinder.h"

#include "Commands/CommandSupport.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"
#include "platform/Gui/RevealInFileManager.h"

#include <QDir>
#include <QFileInfo>

namespace krel::RevealInFinder {

namespace {

// `paths` may not be empty: the error message is named after the first.
void revealPaths(const QStringList& paths, SheetHost& host)
{
    revealInFileManager(paths, [target = WeakSheetHost(host), name = QFileInfo(paths.first()).fileName()](const QString& reason) {
        if (SheetHost* host = target.get())
            CommandSupport::explain(*host, QObject::tr("“%1” could not be shown in a file manager: %2").arg(name, reason));
    });
}

} // namespace

void execute(SheetHost& host, const QStringList& paths)
{
    if (paths.size() != 1) {
        if (!paths.isEmpty())
            revealPaths(paths, host);
        return;
    }
    QString path = QDir::cleanPath(paths.first());
    // QFileInfo::exists follows links; a dangling link still names an existing entry.
    while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        // With only /repo/src left, /repo/src/old/a.txt climbs to /repo/src/old, then /repo/src.
        // The root is its own parent, which ends the climb.
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return;
        path = parent;
    }
    revealPaths({path}, host);
}

} // namespace krel::RevealInFinder
