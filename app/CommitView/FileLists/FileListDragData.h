#pragma once

#include "Git/ChangedFile.h"

#include <QMimeData>
#include <QStringList>

#include <memory>
#include <vector>

class QTemporaryDir;

// The data of a drag out of a changed-file list. Between the lists it names the files by path
// and change type, so a list that changed during the drag cannot turn it into other files.
// Other applications get copies of the files, made in a private folder only when they ask.
class FileListDragData : public QMimeData {
    Q_OBJECT
public:
    static QString unstagedFilesType();
    static QString stagedFilesType();

    FileListDragData(const QString& type, const std::vector<ChangedFile>& files, QStringList absolutePaths,
                     std::shared_ptr<QTemporaryDir> copyFolder);

    // The files a drag of `type` names, looked up in `source`; files no longer listed are left out.
    static std::vector<ChangedFile> files(const QMimeData* data, const QString& type,
                                          const std::vector<ChangedFile>& source);

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType preferredType) const override;

private:
    QList<QUrl> copies() const;

    QStringList absolutePaths_;
    std::shared_ptr<QTemporaryDir> copyFolder_;
    mutable std::optional<QList<QUrl>> copies_;
};
