#pragma once

#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace krel {

// Reader of "status --porcelain -z" records (one record per NUL-separated piece; a rename or
// copy is followed by its source path). Never fails: what it cannot read is logged and skipped.
class GetChangedFilesGitCommand {
public:
    // The leftovers of a three-way merge tool, never shown as changes.
    QString local = QStringLiteral(".~LOCAL");
    QString base = QStringLiteral(".~BASE");
    QString remote = QStringLiteral(".~REMOTE");

    struct ChangedFilesCollection {
        int64_t filesCount = 0;
        std::vector<ChangedFile> changedFiles;
    };

    struct StatusLine {
        std::optional<ChangedFile::Status> x; // index side; none for no change
        std::optional<ChangedFile::Status> y; // work-tree side
        QString path;
    };

    // Sorted entries, and the number of records taken (one per file).
    ChangedFilesCollection parseLines(const QStringList& records, const std::vector<Submodule>& submodules) const;
    static std::optional<StatusLine> splitStatusLine(const QString& record);
    // Splits git's output at NUL, dropping empty pieces.
    static QStringList records(const QString& output);
};

} // namespace krel
