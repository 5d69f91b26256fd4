#pragma once

// Changed files and a readable dump of a changed-file list, shared by the file-list tests.

#include "CommitView/FileLists/ChangedFilesDataSource.h"
#include "Git/Status/ChangedFile.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace krel::test {

// An unstaged change of the given kind (unmerged: both sides unmerged).
inline ChangedFile unstagedChange(const QString& path, ChangedFile::ChangeType type = ChangedFile::ChangeType::modified)
{
    using S = ChangedFile::Status;
    switch (type) {
    case ChangedFile::ChangeType::deleted:
        return ChangedFile(std::nullopt, path, S::none, S::deleted, false);
    case ChangedFile::ChangeType::added:
        return ChangedFile(std::nullopt, path, S::untracked, S::untracked, false);
    case ChangedFile::ChangeType::unmerged:
        return ChangedFile(std::nullopt, path, S::unmerged, S::unmerged, false);
    default:
        return ChangedFile(std::nullopt, path, S::none, S::modified, false);
    }
}

inline std::vector<ChangedFile> unstagedChanges(const QStringList& paths)
{
    std::vector<ChangedFile> files;
    for (const QString& path : paths)
        files.push_back(unstagedChange(path));
    std::sort(files.begin(), files.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    return files;
}

// The rows as the model reports them: one line per row, indented by depth, folders marked "/".
inline QStringList dumpFileList(const QAbstractItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const bool folder = model.rowCount(index) > 0 || !model.data(index, ChangedFilesDataSource::ChangeTypeRole).isValid();
        QString line = QString(depth * 2, QLatin1Char(' ')) + model.data(index, Qt::DisplayRole).toString();
        if (folder)
            line += QLatin1Char('/');
        else
            line += QLatin1Char(' ') + QString::number(model.data(index, ChangedFilesDataSource::ChangeTypeRole).toInt());
        lines.append(line);
        lines.append(dumpFileList(model, index, depth + 1));
    }
    return lines;
}

} // namespace krel::test
