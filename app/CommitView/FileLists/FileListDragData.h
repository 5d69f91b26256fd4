#pragma once

#include "Git/Status/ChangedFile.h"
#include "Widgets/DragAndDrop/DraggedFileCopies.h"

#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace krel {

// The data of a drag out of a changed-file list. Between the lists it names the files by path
// and change type, so a list that changed during the drag cannot turn it into other files.
// Other applications get copies of the files, made in a private folder as the drag starts.
class FileListDragData : public DraggedFileCopies {
    Q_OBJECT
public:
    static QString unstagedFilesType();
    static QString stagedFilesType();

    FileListDragData(const QString& type, const std::vector<krel::ChangedFile>& files, QStringList absolutePaths,
                     std::shared_ptr<QTemporaryDir> copyFolder);

    // The files a drag of `type` names, looked up in `source`; files no longer listed are left out.
    static std::vector<krel::ChangedFile> files(const QMimeData* data, const QString& type,
                                          const std::vector<krel::ChangedFile>& source);
};

} // namespace krel
