#include "Commands/Files/RevealInFinder.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/Gui/RevealInFileManager.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace krel {

namespace {

void reveal(const QStringList& paths, RepositoryController* controller)
{
    revealInFileManager(paths, [controller = QPointer<RepositoryController>(controller),
                                name = QFileInfo(paths.first()).fileName()](const QString& reason) {
        CommandSupport::explain(controller, QObject::tr("“%1” could not be shown in a file manager: %2").arg(name, reason));
    });
}

} // namespace

void RevealInFinder::execute(const QStringList& paths, RepositoryController* controller) const
{
    if (paths.size() != 1) {
        if (!paths.isEmpty())
            reveal(paths, controller);
        return;
    }
    QString path = QDir::cleanPath(paths.first());
    // QFileInfo::exists follows links; a dangling link still names an existing entry.
    while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return;
        path = parent;
    }
    reveal({path}, controller);
}

} // namespace krel
