/*
 * Lists one folder of a tree by converting the entries read from the object database into items
 * and sorting them for display. A read error is returned before an item is built.
 */
#include "Git/Commands/Revision/Files/FileTree.h"

#include "platform/Log.h"

#include <algorithm>

namespace krel::git::revisions {

GitResult<std::vector<FileTreeItem>> fileTree(const GitModule& gitModule,
                                              const Sha& sha,
                                              const QString& parentFolder)
{
    const auto entries = BtTreeItemList::read(gitModule.mainGitDirectory(), sha);
    if (!entries.ok())
        return entries.error();
    std::vector<FileTreeItem> items;
    items.reserve(entries.value().size());
    for (const auto& entry : entries.value())
        items.push_back(toFileTreeItem(entry, parentFolder));
    // Groups follow the numeric order of FileTreeItemType, so reordering that enum reorders the
    // list. Names that differ only in case, such as "Readme" and "README", compare equal and keep
    // the order they were read in.
    std::stable_sort(items.begin(), items.end(), [](const FileTreeItem& a, const FileTreeItem& b) {
        if (a.itemType != b.itemType)
            return a.itemType < b.itemType;
        return a.fileName.compare(b.fileName, Qt::CaseInsensitive) < 0;
    });
    return items;
}

FileTreeItem toFileTreeItem(const BtTreeItemList::Entry& entry,
                            const QString& parentFolder)
{
    FileTreeItemType type = FileTreeItemType::file;
    switch (entry.mode) {
    case 040000:
        type = FileTreeItemType::directory;
        break;
    case 0100644:
    case 0100755:
        break;
    case 0160000:
        type = FileTreeItemType::submodule;
        break;
    // Another mode is still listed, as a file. The log prints it in decimal, so octal 0120000, a
    // symbolic link, appears as 40960.
    default:
        logWarning("Failed to parse item type " + QString::number(entry.mode));
        break;
    }
    QString path = entry.name;
    // Both "src" and "src/" with entry "a.c" give "src/a.c"; in the root the path is the bare
    // name.
    if (!parentFolder.isEmpty())
        path = parentFolder.endsWith(u'/') ? parentFolder + entry.name : parentFolder + u'/' + entry.name;
    return FileTreeItem{entry.name, path, entry.sha, type};
}

} // namespace krel::git::revisions
