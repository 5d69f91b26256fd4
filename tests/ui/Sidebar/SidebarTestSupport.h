#pragma once

// Sidebars of real repository tabs. One repository, made once per program, has nested branch
// folders, the remotes "origin" and "team/origin" (local bare repositories), tags, two stashes,
// a submodule "lib" (a file:// URL), a linked worktree with a detached HEAD and the current branch
// feature/login. Each test starts from its pristine settings.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Sidebar/Items/SidebarItem.h"
#include "Sidebar/SidebarController.h"

#include <memory>

namespace krel::test {

// The tab's sidebar once its rows are built from the tab's loaded data; null without one.
SidebarController* loadedSidebar(krel::KrelWindowController* tab);

class SidebarTest : public TabTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

public:
    static TestRepo& repo();
    // The linked worktree, detached at the commit before main's.
    static std::string linkedWorktreePath();

    // Opens the fixture (or `path`) and returns the tab's sidebar once its rows are built.
    SidebarController* openSidebar(const std::string& path = {});
    // The row at "Group > folder > title"; null when there is none.
    static SidebarItem* sidebarRow(SidebarController* sidebar, const QString& path);
    static QStringList childTitles(const SidebarItem* folder);
    // Full names of every reference row below `item`, sorted.
    static QStringList sidebarReferenceNames(const SidebarItem* item);
    // git's answer, one line per entry, sorted.
    static QStringList gitLines(const std::vector<std::string>& args);
    // Clicks the row as the user does.
    static void clickRow(SidebarController* sidebar, const SidebarItem* item,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Waits for the rows rebuilt from the next data the tab applies.
    static bool waitForRebuild(SidebarController* sidebar, const std::function<bool()>& condition);
    static QString settingsText();
    // A list of the repository's settings file, sorted.
    static QStringList settingsList(const char* key);

private:
    struct Fixture;
    static std::unique_ptr<Fixture> fixture_;
};

} // namespace krel::test
