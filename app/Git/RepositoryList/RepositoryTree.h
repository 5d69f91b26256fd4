#pragma once

#include "GitValues/RepositoryEntry.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace krel {

// One row of the repository manager's outline. Rebuilt from the list on every reload.
struct RepositoryTreeItem {
    enum class Kind { section, sourceFolder, folder, repository };

    Kind kind = Kind::section;
    QString title;
    // Source folder: its stored path. Folder: the source folder it lies in.
    QString sourceDir;
    // Folder: the path of the folder item holding it below its source folder ("/work/clients"),
    // empty directly below a source folder or section.
    QString parentPath;
    RepositoryEntry entry; // repository only
    // Another repository beside it has the same title: the row shows the path too.
    bool sharesTitle = false;
    RepositoryTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<RepositoryTreeItem>> children;

    bool isDirectory() const { return kind != Kind::repository; }
    int row() const;
    RepositoryTreeItem* add(std::unique_ptr<RepositoryTreeItem> child, size_t at);
    // The folder's absolute path, ending with "/".
    QString folderPath() const;
};

// Arranges the list under its source folders and the folders between them and the repositories:
// folders first, then repositories, each level ordered by title (case-insensitive, digit runs by
// value).
class RepositoryTree {
public:
    static std::unique_ptr<RepositoryTreeItem> section(const QString& title);
    static std::unique_ptr<RepositoryTreeItem> repository(const RepositoryEntry& entry);
    // Replaces the section's children.
    static void fill(RepositoryTreeItem& section, QStringList sourceDirs, QList<RepositoryEntry> repositories);
    // Titles for the sorted source folders: what is left after the components all share.
    static QStringList sourceFolderTitles(const QStringList& sortedPaths);
    static int compareTitles(const QString& a, const QString& b);
};

} // namespace krel
