#pragma once

// Context menus of real repository tabs. The repositories, made once per program:
// - "main": main 2 ahead of origin/main (checked out), develop 1 behind origin/develop,
//   feature/a and feature/b and two release branches under git-flow prefixes, a merge, the tags
//   v1.0 (lightweight) and v2.0 (annotated), two stashes, a submodule "lib", a linked worktree
//   "my tree" (a space in its path) detached at main~1; remotes "origin" (a GitHub fetch URL,
//   pushes to a local bare repository) and "backup" (a local bare repository);
// - "solo": one remote "origin" like main's, a branch "topic" without upstream;
// - "library": no remote.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "Commands/MenuCommand.h"
#include "Sidebar/SidebarController.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <ostream>
#include <vector>

namespace krel {

// For readable failures.
inline void PrintTo(const MenuInvocation& invocation, std::ostream* out)
{
    *out << (invocation.command + '.' + invocation.operation + '(' + invocation.arguments.join(", ") + ')').toStdString();
}

} // namespace krel

namespace krel::test {

class ContextMenusTest : public TabTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

public:
    static TestRepo& mainRepo();
    static TestRepo& soloRepo();
    static TestRepo& libraryRepo();
    static TestRepo& originBare();
    static std::string worktreePath();

    // Opens the repository (the main one by default) and waits for its sidebar's rows.
    SidebarController* openSidebar(const std::string& path = {});
    // Right-clicks the sidebar rows at "Group > folder > title" (the first is clicked, all are
    // selected) and answers the open menu.
    static QMenu* openSidebarMenu(SidebarController* sidebar, const QStringList& paths);
    // The path of the main worktree's row; its linked worktrees are below it.
    static QString mainWorktreeRow(SidebarController* sidebar);
    // Right-clicks the revision-list rows of the commits (the first is clicked, all selected);
    // `atPoint`: on the clicked row's commit point.
    static QMenu* openRevisionMenu(RepositoryController* controller, const QStringList& commits, bool atPoint = false);

    // One line per item: its title, "[off]" when disabled, "[x]" when checked, its key, " >"
    // for a submenu; "---" for a separator. Hidden alternates are left out.
    static QStringList menuRows(const QMenu* menu);
    // The submenu of the item with `title`; null when there is none.
    static QMenu* submenu(const QMenu* menu, const QString& title);
    // Chooses the item at `path` ("Parent > item") as a user does, and lets the menu close.
    static void choose(QMenu* menu, const QStringList& path);
    // The paths of every item of `menu` the user can choose, submenus entered; those that quit or
    // close the window, which a walk goes on in, left out.
    static std::vector<QStringList> choosableItems(QMenu* menu, const QStringList& above = {});
    // The sheets, alerts and windows shown now.
    static std::vector<QPointer<QWidget>> shownWindows();
    // Cancels every window shown that was not among `before`, the newest answering first.
    static void closeAll(const std::vector<QPointer<QWidget>>& before);

    // Every command the menus started since the test began; run: whether they went on running.
    std::vector<MenuInvocation> invocations;
    bool runCommands = false;

    static QString sha(const std::string& revision);

private:
    struct Fixture;
    static std::unique_ptr<Fixture> fixture_;
};

} // namespace krel::test
