#pragma once

#include "Git/History/FileTreeItemType.h"
#include "GitValues/Sha.h"

#include <QString>

namespace krel {

// One entry of a commit's tree.
struct FileTreeItem {
    QString fileName;
    QString filePath;
    Sha treeSha; // sub-tree, blob or submodule commit
    FileTreeItemType itemType = FileTreeItemType::file;

    friend bool operator==(const FileTreeItem&, const FileTreeItem&) = default;
};

} // namespace krel
