/*
 * Builds the repository outline by putting one entry after another at its sorted place. fill sorts
 * its copies of the folders and entries, makes the source folder rows, then walks down from the
 * right row for each entry, reusing or creating folder rows on the way. The position helpers
 * search by bisection and depend on directories standing before repositories, each group ordered
 * by compareTitles. Items own their children and point back to their parent, so add is the way to
 * attach a row.
 */
#include "Git/RepositoryList/RepositoryTree.h"

#include "Git/RepositoryList/RepositoryList.h"
#include "Git/Text/NumericCompare.h"

#include <algorithm>

namespace krel {

namespace {

using Item = RepositoryTreeItem;

// Position of the first directory child whose title is not below `title`, and whether it matches.
std::pair<size_t, bool> findDirectory(const Item& parent, const QString& title)
{
    // The first repository ends the search range. Without that bound a repository titled "lib"
    // could be taken for a folder "lib".
    const auto end = std::find_if(parent.children.begin(), parent.children.end(),
                                  [](const auto& child) { return !child->isDirectory(); });
    const auto at = std::lower_bound(parent.children.begin(), end, title, [](const auto& child, const QString& t) {
        return RepositoryTree::compareTitles(child->title, t) < 0;
    });
    return {size_t(at - parent.children.begin()), at != end && RepositoryTree::compareTitles((*at)->title, title) == 0};
}

// After the directories and after repositories of an equal title, which came earlier by path.
size_t repositoryPosition(const Item& parent, const QString& title)
{
    // Returns an index into all children: with a folder "a" and the repositories "app" and "web",
    // the title "lib" gets 2.
    const auto begin = std::find_if(parent.children.begin(), parent.children.end(),
                                    [](const auto& child) { return !child->isDirectory(); });
    const auto at = std::upper_bound(begin, parent.children.end(), title, [](const QString& t, const auto& child) {
        return RepositoryTree::compareTitles(t, child->title) < 0;
    });
    return size_t(at - parent.children.begin());
}

} // namespace

int RepositoryTreeItem::row() const
{
    // An item without a parent is a top row and reports 0. The index is searched for rather than
    // stored because inserts shift the siblings.
    if (!parent)
        return 0;
    for (size_t i = 0; i < parent->children.size(); ++i) {
        if (parent->children[i].get() == this)
            return int(i);
    }
    return 0;
}

// `at` may be at most the number of children. The returned pointer stays valid when later inserts
// move the vector's elements, since only the owning pointers move; fill relies on this for its
// source folder rows.
RepositoryTreeItem* RepositoryTreeItem::add(std::unique_ptr<RepositoryTreeItem> child, size_t at)
{
    child->parent = this;
    return children.insert(children.begin() + qsizetype(at), std::move(child))->get();
}

QString RepositoryTreeItem::folderPath() const
{
    // `sourceDir` already ends with "/", so the leading one is cut: "/src/", "/work/clients" and
    // "acme" give "/src/work/clients/acme/". An empty parentPath gives "/src/acme/".
    return sourceDir + (parentPath + u'/' + title).mid(1) + u'/';
}

// Sorting, bisection and the equality checks share this one comparison; a search using another
// order than the inserts could miss existing rows.
int RepositoryTree::compareTitles(const QString& a, const QString& b)
{
    return compareNumerically(a, b, Qt::CaseInsensitive);
}

// The kind stays at its default; fill changes it for source folders and folders.
std::unique_ptr<RepositoryTreeItem> RepositoryTree::section(const QString& title)
{
    auto item = std::make_unique<Item>();
    item->title = title;
    return item;
}

std::unique_ptr<RepositoryTreeItem> RepositoryTree::repository(const RepositoryEntry& entry)
{
    auto item = std::make_unique<Item>();
    item->kind = Item::Kind::repository;
    item->title = entry.title();
    item->entry = entry;
    return item;
}

QStringList RepositoryTree::sourceFolderTitles(const QStringList& sortedPaths)
{
    if (sortedPaths.size() < 2)
        return sortedPaths;
    QList<QStringList> components;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const QString& path : sortedPaths) {
        components.append(path.split(u'/', Qt::SkipEmptyParts));
        shortest = std::min(shortest, components.last().size());
    }
    // Counts the leading components all paths have in common, bounded by the shortest path so the
    // index stays in range. "/home/a/work/" and "/home/a/oss/lib/" share two and become "work" and
    // "oss/lib".
    qsizetype shared = 0;
    while (shared < shortest && std::all_of(components.begin(), components.end(), [&](const QStringList& c) {
               return c[shared] == components.first()[shared];
           }))
        ++shared;
    if (shared == 0)
        return sortedPaths;
    QStringList titles;
    for (const QStringList& c : components) {
        // A source folder that contains the others has nothing left and keeps its last component:
        // "/src/" beside "/src/lib/" is titled "src".
        if (c.size() > shared)
            titles.append(c.mid(shared).join(u'/'));
        else
            titles.append(c.isEmpty() ? QString() : c.last());
    }
    return titles;
}

void RepositoryTree::fill(RepositoryTreeItem& section, QStringList sourceDirs, QList<RepositoryEntry> repositories)
{
    // Destroys the old rows, so pointers to them must be dropped before this call.
    section.children.clear();
    auto byPath = [](const QString& a, const QString& b) { return compareTitles(a, b) < 0; };
    std::sort(sourceDirs.begin(), sourceDirs.end(), byPath);
    // Path order decides the order of repositories with equal titles, because each one is inserted
    // after its equals.
    std::sort(repositories.begin(), repositories.end(),
              [&](const RepositoryEntry& a, const RepositoryEntry& b) { return byPath(a.path, b.path); });
    std::vector<Item*> sourceItems;
    // A single source folder gets no row of its own; its folders and repositories hang directly
    // below the section.
    if (sourceDirs.size() >= 2) {
        const QStringList titles = sourceFolderTitles(sourceDirs);
        for (qsizetype i = 0; i < sourceDirs.size(); ++i) {
            auto item = section.add(RepositoryTree::section(titles[i]), section.children.size());
            item->kind = Item::Kind::sourceFolder;
            item->sourceDir = sourceDirs[i];
            sourceItems.push_back(item);
        }
    }
    for (const RepositoryEntry& entry : repositories) {
        Item* parent = &section;
        for (Item* source : sourceItems) {
            // The first match in sorted order wins, as in the search for `containing` below, so
            // the row and the folders' sourceDir agree when source folders are nested.
            if (entry.path.startsWith(source->sourceDir)) {
                parent = source;
                break;
            }
        }
        if (const auto folders = RepositoryList::relativeFolder(entry.path, sourceDirs)) {
            const auto containing = std::find_if(sourceDirs.begin(), sourceDirs.end(),
                                                 [&](const QString& s) { return entry.path.startsWith(s); });
            for (const QString& component : folders->split(u'/')) {
                const auto [at, found] = findDirectory(*parent, component);
                if (found) {
                    parent = parent->children[at].get();
                    continue;
                }
                auto folder = RepositoryTree::section(component);
                folder->kind = Item::Kind::folder;
                folder->sourceDir = *containing;
                // A source folder or section adds nothing to the path. For "/src/group/sub/app",
                // "group" has an empty parentPath and "sub" has "/group".
                if (parent->kind == Item::Kind::folder)
                    folder->parentPath = parent->parentPath + u'/' + parent->title;
                parent = parent->add(std::move(folder), at);
            }
        }
        auto item = repository(entry);
        const size_t at = repositoryPosition(*parent, item->title);
        // The new item goes after its equals, so looking at the one neighbour before it is enough.
        if (at > 0 && !parent->children[at - 1]->isDirectory() &&
            compareTitles(parent->children[at - 1]->title, item->title) == 0) {
            parent->children[at - 1]->sharesTitle = true;
            item->sharesTitle = true;
        }
        parent->add(std::move(item), at);
    }
}

} // namespace krel
