#pragma once

// Changed files and a readable dump of a changed-file list, shared by the file-list tests.

#include "CommitView/FileLists/ChangedFilesDataSource.h"
#include "Git/Status/ChangedFile.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace krel::test {

// An unstaged change of the given kind (unmerged: both sides unmerged).
inline krel::ChangedFile unstagedChange(const QString& path, krel::ChangedFile::ChangeType type = krel::ChangedFile::ChangeType::modified)
{
    using S = krel::ChangedFile::Status;
    switch (type) {
    case krel::ChangedFile::ChangeType::deleted:
        return krel::ChangedFile(std::nullopt, path, S::none, S::deleted, false);
    case krel::ChangedFile::ChangeType::added:
        return krel::ChangedFile(std::nullopt, path, S::untracked, S::untracked, false);
    case krel::ChangedFile::ChangeType::unmerged:
        return krel::ChangedFile(std::nullopt, path, S::unmerged, S::unmerged, false);
    default:
        return krel::ChangedFile(std::nullopt, path, S::none, S::modified, false);
    }
}

inline std::vector<krel::ChangedFile> unstagedChanges(const QStringList& paths)
{
    std::vector<krel::ChangedFile> files;
    for (const QString& path : paths)
        files.push_back(unstagedChange(path));
    std::sort(files.begin(), files.end(),
              [](const krel::ChangedFile& a, const krel::ChangedFile& b) { return krel::ChangedFile::comparePaths(a, b) < 0; });
    return files;
}

// The rows as the model reports them: one line per row, indented by depth, folders marked "/".
inline QStringList dumpFileList(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const bool folder = model.rowCount(index) > 0 || !model.data(index, krel::ChangedFilesDataSource::ChangeTypeRole).isValid();
        QString line = QString(depth * 2, QLatin1Char(' ')) + model.data(index, Qt::DisplayRole).toString();
        if (folder)
            line += QLatin1Char('/');
        else
            line += QLatin1Char(' ') + QString::number(model.data(index, krel::ChangedFilesDataSource::ChangeTypeRole).toInt());
        lines.append(line);
        lines.append(dumpFileList(model, index, depth + 1));
    }
    return lines;
}

} // namespace krel::test
