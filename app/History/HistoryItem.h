#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "Git/Status/ChangedFile.h"

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// A row of the history list: a revision of a file or line history with the file as named there;
// in a folder's history a revision header (never selected) with one file row per changed file.
struct HistoryItem {
    enum class Kind { revision, folderRevision, file };

    Kind kind = Kind::revision;
    RevisionWithFiles revision;
    std::optional<ChangedFile> changedFile; // none for a folder revision
    std::vector<std::shared_ptr<HistoryItem>> subItems;
    HistoryItem* parent = nullptr;

    const Sha& sha() const { return revision.revision()->sha(); }
};

using HistoryItemPtr = std::shared_ptr<HistoryItem>;

// The file two rows compare: one renamed between them is compared under the name it had in the
// lower row, not shown as added whole. The upper row must have a file.
inline ChangedFile comparedFile(const HistoryItem& upper, const HistoryItem& lower)
{
    const ChangedFile& file = *upper.changedFile;
    if (!lower.changedFile || lower.changedFile->path() == file.path())
        return file;
    return ChangedFile(lower.changedFile->path(), file.path(), ChangedFile::Status::renamed,
                       ChangedFile::Status::none, file.isSubmodule());
}

} // namespace krel
