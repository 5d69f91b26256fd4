/*
 * Checks how repositories are arranged into a tree of source folders, plain folders and
 * repositories. The tree is flattened to indented text rows, so an expected tree can be written as
 * a plain list of strings in which both nesting and order count. Two further tests read a folder's
 * stored paths straight from the filled items and compare the titles computed for a list of source
 * folders.
 */
#include "Git/RepositoryList/RepositoryTree.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

// One line per row, two blanks per level; repositories that share a title show their path.
void dumpTree(const RepositoryTreeItem& item, int level, QStringList& out)
{
    // Depth first, a parent before its children. The item passed in gets no row, so the section's
    // own title never appears in the output.
    for (const auto& child : item.children) {
        QString line = QString(level * 2, u' ') + child->title;
        if (child->sharesTitle)
            line += " @" + child->entry.path;
        out.append(line);
        dumpTree(*child, level + 1, out);
    }
}

QStringList treeOf(const QStringList& sourceDirs, const QList<RepositoryEntry>& repositories)
{
    auto section = RepositoryTree::section("Repositories");
    RepositoryTree::fill(*section, sourceDirs, repositories);
    QStringList out;
    dumpTree(*section, 0, out);
    return out;
}

RepositoryEntry repoAt(const QString& path, std::optional<QString> alias = std::nullopt)
{
    return RepositoryEntry{path, std::move(alias), std::nullopt};
}

} // namespace

TEST(RepositoryTree, ArrangesRepositoriesUnderSourceFoldersAndFolders)
{
    const struct {
        const char* name;
        QStringList sourceDirs;
        QList<RepositoryEntry> repositories;
        // Order is part of the expectation. In the nested case "/a/b/r" hangs under "a" through a
        // plain folder "b", while the source folder "/a/b/" keeps a row of its own with nothing
        // below it.
        QStringList tree;
    } cases[] = {
        {"no source folders", {}, {repoAt("/y/b"), repoAt("/x/a")}, {"a", "b"}},
        {"one source folder", {"/Users/me/src/"}, {repoAt("/Users/me/src/work/app"), repoAt("/Users/me/src/top")},
         {"work", "  app", "top"}},
        {"two source folders",
         {"/Users/me/work/", "/Users/me/src/"},
         {repoAt("/elsewhere/zed"), repoAt("/Users/me/src/a"), repoAt("/Users/me/work/w/b")},
         {"src", "  a", "work", "  w", "    b", "zed"}},
        {"nested source folders", {"/a/b/", "/a/"}, {repoAt("/a/b/r")}, {"a", "  b", "    r", "b"}},
        {"digit runs by value",
         {},
         {repoAt("/s/repo10"), repoAt("/s/repo2"), repoAt("/s/Repo1")},
         {"Repo1", "repo2", "repo10"}},
        {"aliases", {}, {repoAt("/s/a", "zulu"), repoAt("/s/b")}, {"b", "zulu"}},
        {"equal titles in one folder",
         {},
         {repoAt("/y/app"), repoAt("/x/app"), repoAt("/z/other", "App")},
         {"app @/x/app", "app @/y/app", "App @/z/other"}},
        {"folder names match ignoring case", {"/s/"}, {repoAt("/s/Work/a"), repoAt("/s/work/b")}, {"Work", "  a", "  b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(treeOf(c.sourceDirs, c.repositories), c.tree) << c.name;
}

TEST(RepositoryTree, FoldersKnowWhereTheyAre)
{
    auto section = RepositoryTree::section("Repositories");
    RepositoryTree::fill(*section, {"/a/", "/b/"}, {repoAt("/b/work/clients/acme/r")});
    // The sections sort as "a", "b", so children[1] is the source folder "/b/"; the next three
    // steps are "work", "clients" and "acme".
    const RepositoryTreeItem* acme = section->children[1]->children[0]->children[0]->children[0].get();
    ASSERT_EQ(acme->title, "acme");
    // The parent path starts below the source folder and has no closing slash, while folderPath()
    // is absolute and ends in one.
    EXPECT_EQ(acme->parentPath, "/work/clients");
    EXPECT_EQ(acme->folderPath(), "/b/work/clients/acme/");
}

TEST(RepositoryTree, SourceFolderTitles)
{
    // Folders under /Users/me/ shrink to their last component. "/Data/" beside "/Users/me/", and
    // "/only/" alone, keep the full path with its slashes.
    const struct {
        QStringList paths;
        QStringList titles;
    } cases[] = {
        {{"/Users/me/src/", "/Users/me/work/"}, {"src", "work"}},
        {{"/Users/me/src/", "/Users/me/src/old/"}, {"src", "old"}},
        {{"/Data/", "/Users/me/"}, {"/Data/", "/Users/me/"}},
        {{"/only/"}, {"/only/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RepositoryTree::sourceFolderTitles(c.paths), c.titles) << c.paths.join(' ').toStdString();
}
