#include "CommitView/FileLists/FileListDragData.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>

namespace {
const QString dragUriListType = QStringLiteral("text/uri-list");

bool copyDraggedPath(const QString& source, const QString& destination)
{
    const QFileInfo info(source);
    if (info.isSymLink())
        return QFile::link(info.symLinkTarget(), destination);
    if (!info.isDir())
        return QFile::copy(source, destination);
    if (!QDir().mkpath(destination))
        return false;
    bool ok = true;
    const QStringList entries =
        QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        ok = copyDraggedPath(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry) && ok;
    return ok;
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
    : absolutePaths_(std::move(absolutePaths))
    , copyFolder_(std::move(copyFolder))
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(files.size());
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
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString path;
        qint32 changeType = 0;
        bool hasTreeIsh = false;
        QString treeIsh;
        stream >> path >> changeType >> hasTreeIsh >> treeIsh;
        if (stream.status() != QDataStream::Ok)
            break;
        const std::optional<QString> wantedTreeIsh = hasTreeIsh ? std::optional(treeIsh) : std::nullopt;
        const auto it = std::find_if(source.begin(), source.end(), [&](const ChangedFile& file) {
            return file.path() == path && int(file.changeType()) == changeType && file.treeIsh() == wantedTreeIsh;
        });
        if (it != source.end() && std::find(found.begin(), found.end(), *it) == found.end())
            found.push_back(*it);
    }
    return found;
}

QStringList FileListDragData::formats() const
{
    QStringList types = QMimeData::formats();
    if (!absolutePaths_.isEmpty())
        types.append(dragUriListType);
    return types;
}

bool FileListDragData::hasFormat(const QString& type) const
{
    return formats().contains(type);
}

QVariant FileListDragData::retrieveData(const QString& type, QMetaType preferredType) const
{
    if (type != dragUriListType)
        return QMimeData::retrieveData(type, preferredType);
    QList<QVariant> urls;
    for (const QUrl& url : copies())
        urls.append(url);
    return urls;
}

QList<QUrl> FileListDragData::copies() const
{
    if (copies_)
        return *copies_;
    copies_.emplace();
    if (!copyFolder_ || !copyFolder_->isValid())
        return *copies_;
    // One sub-folder per drag, so two dragged files of one name do not meet.
    QDir folder(copyFolder_->path());
    const QString dragFolder = QStringLiteral("drag-%1").arg(folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    folder.mkdir(dragFolder);
    folder.cd(dragFolder);
    for (const QString& path : absolutePaths_) {
        QString name = QFileInfo(path).fileName();
        QString target = folder.filePath(name);
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = folder.filePath(QStringLiteral("%1 %2").arg(n).arg(name));
        // A file that cannot be copied (deleted in the work tree) is left out.
        if (copyDraggedPath(path, target))
            copies_->append(QUrl::fromLocalFile(target));
    }
    return *copies_;
}
