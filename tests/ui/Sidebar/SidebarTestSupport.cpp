/*
 * Builds one real repository, with its remotes, submodule and linked worktree, when the suite
 * starts, and reads the sidebar of a tab opened on it. The tests share that fixture: SetUp puts
 * back its settings file and the sort preferences, but a reference or stash changed by a test is
 * not put back here. The helpers lead from opening a tab, through finding a row by its titles, to
 * clicking it and waiting for the rebuilt rows. The readers of git and of the settings sort their
 * lists, so that they compare with the sidebar's names whatever the order on either side.
 */
#include "SidebarTestSupport.h"

#include "Sidebar/Items/RefSidebarItem.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

namespace krel::test {

// The configuration of `main` names the paths of the other repositories, so all of them live and
// go together.
struct SidebarTest::Fixture {
    TestRepo library;
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo team{TestRepo::Kind::Bare};
    TestRepo main;
    TempDir worktrees;
    std::string settings;
};

std::unique_ptr<SidebarTest::Fixture> SidebarTest::fixture_;

void SidebarTest::SetUpTestSuite()
{
    windowTestApplication();
    fixture_ = std::make_unique<Fixture>();
    Fixture& f = *fixture_;
    f.library.commit("library", {{"lib.txt", "lib\n"}});
    TestRepo& repo = f.main;
    repo.commit("first", {{"a.txt", "1\n"}});
    // These branches stay on the first commit while main moves on. release/v9 and release/v10 tell
    // the sort orders apart: as text v10 comes before v9, by number after it.
    for (const char* branch : {"develop", "zeta", "fix/b/keep", "feature/a/x", "release/v9", "release/v10"})
        repo.branch(branch);
    repo.tag("archive/old");
    repo.commit("second", {{"a.txt", "2\n"}});
    repo.tag("v1.0");
    repo.annotatedTag("v2.0", "release 2");
    repo.git({"remote", "add", "origin", f.origin.path()});
    repo.git({"push", "-q", "origin", "main", "develop", "feature/a/x"});
    // The remote's name holds a slash itself, so refs/remotes/team/origin/main cannot be split
    // into remote and branch at the first slash.
    repo.git({"remote", "add", "team/origin", f.team.path()});
    repo.git({"push", "-q", "team/origin", "main:refs/heads/main", "develop:refs/heads/topic"});
    repo.git({"fetch", "-q", "--all"});
    // Needs refs/remotes/origin/develop, which the push and the fetch above have made.
    repo.git({"branch", "-q", "--set-upstream-to=origin/develop", "develop"});
    repo.addSubmodule("file://" + f.library.path(), "lib");
    repo.commit("add lib");
    repo.git({"checkout", "-q", "-b", "feature/login"});
    repo.write("a.txt", "typo\n");
    repo.stash("fix typo");
    repo.write("a.txt", "layout\n");
    repo.stash("Fix layout");
    // Stashing does not move the branch, so HEAD is still "add lib" and HEAD~1 is "second".
    repo.git({"worktree", "add", "-q", "--detach", f.worktrees.file("linked"), "HEAD~1"});
    repo.write(".git/krel-settings", R"({"pinnedReferences":["refs/heads/develop","refs/remotes/origin/main"]})");
    // Keeps the bytes just written, which SetUp writes back before each test.
    f.settings = fileBytes(repo.file(".git/krel-settings"));
}

void SidebarTest::TearDownTestSuite()
{
    fixture_.reset();
}

void SidebarTest::SetUp()
{
    TabTest::SetUp();
    writeFile(repo().file(".git/krel-settings"), fixture_->settings);
    // A sort order stored by an earlier test would change the order of the rows.
    for (const auto& key : {PreferenceKey::localBranchSortOrder, PreferenceKey::remoteBranchSortOrder})
        UserDefaults::standard().remove(key);
    UserDefaults::standard().remove(PreferenceKey::tagSortOrder);
}

TestRepo& SidebarTest::repo()
{
    return fixture_->main;
}

std::string SidebarTest::linkedWorktreePath()
{
    return fixture_->worktrees.file("linked");
}

SidebarController* loadedSidebar(KrelWindowController* tab)
{
    if (!tab || !tab->sidebar())
        return nullptr;
    SidebarController* sidebar = tab->sidebar();
    RepositoryController* controller = tab->repositoryController();
    // The order of the waits matters: the refresh may replace the document's data, so the sidebar
    // is compared with it only after the refresh. A wait that times out fails the test, but the
    // sidebar is still returned.
    EXPECT_TRUE(waitFor([&] { return controller->document()->repositoryData() && controller->document()->repositoryStatus(); }));
    EXPECT_TRUE(TabTest::waitForRefresh(controller));
    EXPECT_TRUE(waitFor([&] { return sidebar->repositoryData() == controller->document()->repositoryData(); }));
    return sidebar;
}

SidebarController* SidebarTest::openSidebar(const std::string& path)
{
    return loadedSidebar(open(path.empty() ? repo().path() : path));
}

// Seeks the first title among the top rows and each next one among the children of the row found
// before. Of equal titles the first row wins.
SidebarItem* SidebarTest::sidebarRow(SidebarController* sidebar, const QString& path)
{
    const QStringList titles = path.split(QStringLiteral(" > "));
    const auto top = std::find_if(sidebar->items().begin(), sidebar->items().end(),
                                  [&](const SidebarItem* item) { return item->title == titles.first(); });
    SidebarItem* item = top == sidebar->items().end() ? nullptr : *top;
    for (qsizetype i = 1; item && i < titles.size(); ++i) {
        auto* folder = dynamic_cast<FolderSidebarItem*>(item);
        // Cleared before the search, so that a row that is no folder, or has no such child, ends
        // the loop with null and not with the parent.
        item = nullptr;
        if (!folder)
            break;
        for (const SidebarItemPtr& child : folder->children) {
            if (child->title == titles[i]) {
                item = child.get();
                break;
            }
        }
    }
    return item;
}

// A null item or a row that is no folder gives an empty list, just as an empty folder does.
QStringList SidebarTest::childTitles(const SidebarItem* folder)
{
    QStringList titles;
    if (const auto* items = dynamic_cast<const FolderSidebarItem*>(folder)) {
        for (const SidebarItemPtr& child : items->children)
            titles << child->title;
    }
    return titles;
}

QStringList SidebarTest::sidebarReferenceNames(const SidebarItem* item)
{
    QStringList names;
    // The item itself counts too if it is a reference. The two casts are tested apart, so a row
    // that is both gives its name and is still searched below.
    std::function<void(const SidebarItem*)> walk = [&](const SidebarItem* at) {
        if (const auto* ref = dynamic_cast<const RefSidebarItem*>(at))
            names << ref->reference->fullReference();
        if (const auto* folder = dynamic_cast<const FolderSidebarItem*>(at)) {
            for (const SidebarItemPtr& child : folder->children)
                walk(child.get());
        }
    };
    walk(item);
    names.sort();
    return names;
}

QStringList SidebarTest::gitLines(const std::vector<std::string>& args)
{
    QStringList lines;
    for (const std::string& line : repo().lines(args))
        lines << QString::fromStdString(line);
    lines.sort();
    return lines;
}

void SidebarTest::clickRow(SidebarController* sidebar, const SidebarItem* item, Qt::KeyboardModifiers modifiers)
{
    SidebarOutlineView* view = sidebar->outlineView();
    const QModelIndex index = sidebar->model()->indexOf(item);
    // The click goes to a point of the viewport, so the row must be scrolled into it before its
    // rectangle is taken.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(index).center());
}

bool SidebarTest::waitForRebuild(SidebarController* sidebar, const std::function<bool()>& condition)
{
    RepositoryController* controller = sidebar->repositoryController();
    // `condition` runs only when no refresh is active and the sidebar has the document's data, so
    // it may read the rows. Both can already hold before a refresh begins, so `condition` has to
    // be false for the old rows.
    return waitFor([&] {
        return !controller->document()->refreshRepositoryCommand()->activeRefreshJob()
            && sidebar->repositoryData() == controller->document()->repositoryData() && condition();
    });
}

QString SidebarTest::settingsText()
{
    return QString::fromStdString(fileBytes(fixture_->main.file(".git/krel-settings")));
}

QStringList SidebarTest::settingsList(const char* key)
{
    QStringList list;
    // Text that is no JSON, a missing key and a value that is no array all give an empty list.
    for (const QJsonValue& value : QJsonDocument::fromJson(settingsText().toUtf8()).object().value(QLatin1String(key)).toArray())
        list << value.toString();
    list.sort();
    return list;
}

} // namespace krel::test
