#include "Widgets/DragAndDrop/DraggedFilePaths.h"

#include <QDropEvent>
#include <QMimeData>

namespace krel {

std::optional<QStringList> draggedFilePaths(const QDropEvent& event)
{
    // Rows dragged out of the changed-file list are moves inside the repository, not file drops.
    if (event.source() && event.source()->inherits("krel::ChangedFileOutlineView"))
        return std::nullopt;
    if (!(event.possibleActions() & Qt::CopyAction))
        return std::nullopt;
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return std::nullopt;
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return std::nullopt;
        paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

} // namespace krel
