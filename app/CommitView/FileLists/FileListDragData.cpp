/*
 * Packs dragged changed files into mime data twice: as a private byte record that the lists read
 * back, and as a function that produces file copies for other applications. The record holds path,
 * change type and optional tree-ish, never the files' content. Reading it back only selects
 * matching entries from the list the caller supplies, so the writing and reading code must keep
 * the same field order. The copy function shares ownership of the temporary folder it fills.
 */
#include "CommitView/FileLists/FileListDragData.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace krel {

namespace {

bool copyDraggedPath(const QString& source, const QString& destination)
{
    const QFileInfo info(source);
    // Links are tested first because isDir() follows them, and a link to a folder would otherwise
    // be copied as a whole tree. symLinkTarget() is absolute, so a relative link still reaches its
    // original target from the new place.
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), destination);
    if (!info.isDir())
        return QFile::copy(source, destination);
    if (!QDir().mkpath(destination))
        return false;
    bool ok = true;
    const QStringList entries =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The recursive call stands before && ok, so one failing entry does not stop its siblings from
    // being copied.
    for (const QString& entry : entries)
        ok = copyDraggedPath(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry) && ok;
    return ok;
}

QList<QUrl> copiesIn(const QTemporaryDir& copyFolder, const QStringList& absolutePaths)
{
    QList<QUrl> copies;
    if (!copyFolder.isValid())
        return copies;
    // One sub-folder per drag, so two dragged files of one name do not meet.
    QDir folder(copyFolder.path());
    // The number is the count of folders already there: the first drag gets drag-0, the next
    // drag-1.
    const QString dragFolder =
        QStringLiteral("drag-%1").arg(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    folder.mkdir(dragFolder);
    folder.cd(dragFolder);
    for (const QString& path : absolutePaths) {
        QString name = QFileInfo(path).fileName();
        QString target = folder.filePath(name);
        // Dragging two files called a.txt from different folders yields "a.txt" and "2 a.txt".
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = folder.filePath(QStringLiteral("%1 %2").arg(n).arg(name));
        // A file that cannot be copied (deleted in the work tree) is left out.
        if (copyDraggedPath(path, target))
            copies.append(QUrl::fromLocalFile(target));
    }
    return copies;
}

std::function<QList<QUrl>()> copying(QStringList absolutePaths, std::shared_ptr<QTemporaryDir> copyFolder)
{
    if (absolutePaths.isEmpty() || !copyFolder)
        return {};
    return [absolutePaths = std::move(absolutePaths), copyFolder = std::move(copyFolder)] {
        return copiesIn(*copyFolder, absolutePaths);
    };
}
} // namespace

QString FileListDragData::unstagedFilesType()
{
    return QStringLiteral("application/x-krel-unstaged-files");
}

QString FileListDragData::stagedFilesType()
{
    return QStringLiteral("application/x-krel-staged-files");
}

FileListDragData::FileListDragData(const QString& type, const std::vector<ChangedFile>& files,
                                   QStringList absolutePaths, std::shared_ptr<QTemporaryDir> copyFolder)
    : DraggedFileCopies(copying(std::move(absolutePaths), std::move(copyFolder)))
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(files.size());
    // The flag before the last string keeps a missing tree-ish distinct from an empty one.
    for (const ChangedFile& file : files)
        stream << file.path() << qint32(file.changeType()) << file.treeIsh().has_value()
               << file.treeIsh().value_or(QString());
    setData(type, bytes);
}

std::vector<ChangedFile> FileListDragData::files(const QMimeData* data, const QString& type,
                                                 const std::vector<ChangedFile>& source)
{
    std::vector<ChangedFile> found;
    if (!data || !data->hasFormat(type))
        return found;
    QDataStream stream(data->data(type));
    quint32 count = 0;
    stream >> count;
    // A count larger than the records that follow ends at the first failed read, keeping the files
    // found so far.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString path;
        qint32 changeType = 0;
        bool hasTreeIsh = false;
        QString treeIsh;
        stream >> path >> changeType >> hasTreeIsh >> treeIsh;
        if (stream.status() != QDataStream::Ok)
            break;
        const std::optional<QString> wantedTreeIsh = hasTreeIsh ? std::optional(treeIsh) : std::nullopt;
        // All three fields must match, so a file whose change type altered during the drag is
        // dropped.
        const auto it = std::find_if(source.begin(), source.end(), [&](const ChangedFile& file) {
            return file.path() == path && int(file.changeType()) == changeType && file.treeIsh() == wantedTreeIsh;
        });
        if (it != source.end() && std::find(found.begin(), found.end(), *it) == found.end())
            found.push_back(*it);
    }
    return found;
}

} // namespace krel
