#include "Commands/Files/RevealInFinder.h"

#include "platform/Gui/RevealInFileManager.h"

#include <QDir>
#include <QFileInfo>

namespace krel {

void RevealInFinder::execute(const QStringList& paths) const
{
    if (paths.size() != 1) {
        revealInFileManager(paths);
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
    revealInFileManager({path});
}

} // namespace krel
