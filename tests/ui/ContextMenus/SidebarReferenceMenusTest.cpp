// The sidebar's branch and tag menus on real repositories: contents as tables, and what each
// item starts.

#include "ContextMenusTestSupport.h"

#include "ui/Sidebar/SidebarTestSupport.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "ui/Accounts/AccountsTestSupport.h"

#include "Commands/Checkout/CheckoutRevisionController.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/LocalChangesOptionsView.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>

namespace krel::test {
namespace {

// Builds the value a test expects to find in `invocations`, compared as a whole, so the order of
// the arguments counts. Several refs travel as one argument joined by commas: pushing two branches
// to backup is {"backup", "refs/heads/main,refs/heads/develop"}, two arguments and not three.
MenuInvocation call(const char* command, const char* operation, QStringList arguments)
{
    return {QString::fromLatin1(command), QString::fromLatin1(operation), std::move(arguments)};
}

// An item's text as the menu shows it (and reads it out): Qt's mnemonic marks taken out.
QString shownText(QMenu* menu, QAction* item)
{
    // The text comes from the accessibility interface because QAction::text() gives the raw title,
    // in which a literal ampersand is written twice and a single one marks the mnemonic.
    QAccessibleInterface* menuInterface = QAccessible::queryAccessibleInterface(menu);
    // An item's place in actions(), separators counted, is also its child index in the menu's
    // interface. The item has to belong to this very menu: for another one indexOf gives -1, which
    // is no child.
    const qsizetype at = menu->actions().indexOf(item);
    return menuInterface->child(int(at))->text(QAccessible::Name);
}

} // namespace

// The item is looked up by what the user reads, clicked where it is drawn, and judged by the ref
// git ends up on. A mistake in the label's escaping and one in the name handed to the checkout
// would both fail here.
TEST_F(ContextMenusTest, AnAmpersandInABranchNameShowsAsWrittenAndTheItemActsOnThatBranch)
{
    TestRepo repo;
    repo.commit("first");
    repo.branch("a&b");
    // The chosen item has to do its work here, since the result is read from the repository. Tests
    // that compare `invocations` leave this flag alone.
    runCommands = true;
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > a&b"});
    ASSERT_TRUE(menu);
    QAction* checkout = nullptr;
    QStringList shown;
    for (QAction* item : menu->actions()) {
        shown << shownText(menu, item);
        if (shown.last() == "Checkout 'a&b'")
            checkout = item;
    }
    ASSERT_TRUE(checkout) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("Delete 'a&b'…")) << shown.join(" | ").toStdString();
    // The menu must still be open at this point: the click goes to the item's rectangle inside it,
    // as a user's would, instead of triggering the action directly.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(checkout).center());
    // HEAD is polled because the checkout need not be finished when the click returns. The ref is
    // compared with git's line break still on it.
    EXPECT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "HEAD"}) == "refs/heads/a&b\n"; }));
}

TEST_F(ContextMenusTest, LocalBranchMenusFollowTheBranchAndItsUpstream)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // The sidebar rows selected together, and the whole menu expected for that selection, from top
    // to bottom.
    struct Case {
        QStringList rows;
        QStringList expected;
    };
    // The stretch that the menus of main and develop have in common, put between their own rows.
    // In these tables "---" is a separator, "[off]" a disabled item, a closing ">" an item with a
    // submenu, and a shortcut follows the title it belongs to.
    const QStringList shared{"---", "New Branch… Ctrl+Shift+B", "New Tag… Ctrl+Shift+T", "---", "Git Flow >", "---",
                             "Tracking >"};
    // QStringList is spelled out where `shared` is added, as a bare braced list cannot stand
    // beside a +. With two branches selected, the menu shrinks to what can take a list:
    // fast-forward, push, delete and copy, with no checkout, merge or rebase.
    const Case cases[] = {
        // The current branch, 2 ahead of its upstream: nothing checks it out, merges or rebases
        // onto itself.
        {{"Branches > main"},
         QStringList{"Checkout 'main' [off]", "---", "Fast-Forward to 'origin/main'", "Pull 'origin/main'", "Push 'main' to >",
                     "Create Pull Request >", "---", "Merge into 'main'… [off]", "Rebase on 'main'… [off]",
                     "Interactively Rebase on 'main'… [off]"}
             + shared + QStringList{"Rename 'main'…", "Delete 'main'… [off]", "---", "Copy Branch Name"}},
        // Behind its upstream: no pull, since it is not checked out.
        {{"Branches > develop"},
         QStringList{"Checkout 'develop'", "---", "Fast-Forward to 'origin/develop'", "Push 'develop' to >",
                     "Create Pull Request >", "---", "Merge into 'main'…", "Rebase on 'develop'…",
                     "Interactively Rebase on 'develop'…"}
             + shared + QStringList{"Rename 'develop'…", "Delete 'develop'…", "---", "Copy Branch Name"}},
        {{"Branches > develop", "Branches > main"},
         {"Fast-Forward 2 Branches to Their Upstreams", "Push 2 Branches to >", "---", "Delete 2 Branches…", "---",
          "Copy Branch Names"}},
    };
    for (const Case& c : cases) {
        QMenu* menu = openSidebarMenu(sidebar, c.rows);
        ASSERT_TRUE(menu) << c.rows.join(", ").toStdString();
        // The whole list is compared, so an item that is added, moved, enabled or disabled fails
        // the case, as does a stray separator.
        EXPECT_EQ(menuRows(menu), c.expected) << c.rows.join(", ").toStdString();
        menu->hide();
    }
}

TEST_F(ContextMenusTest, LocalBranchSubmenusListRemotesTrackingAndGitFlow)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > main"});
    ASSERT_TRUE(menu);
    // The extra parentheses keep the braced list one macro argument; the preprocessor would
    // otherwise split it at the comma. Lists of a single title do without them.
    EXPECT_EQ(menuRows(submenu(menu, "Push 'main' to")), (QStringList{"backup…", "origin…"}));
    // backup's address is a path: no pull-request page; origin has the branch's upstream, which
    // lacks 2 commits.
    EXPECT_EQ(menuRows(submenu(menu, "Create Pull Request")),
              QStringList{"Push and Create Pull Request on 'origin'..."});
    // The upstream is asked of git, not written out, and trimmed of its line break. The row for it
    // must carry the "[x]" mark, which ties the check mark to the branch's real configuration.
    const QString upstream = QString::fromStdString(mainRepo().git({"rev-parse", "--abbrev-ref", "main@{u}"})).trimmed();
    EXPECT_EQ(menuRows(submenu(menu, "Tracking")),
              (QStringList{"Remove tracking reference", "---", "backup/main", "origin/develop", upstream + " [x]"}));
    // git-flow: main is no feature, so only the starts.
    EXPECT_EQ(menuRows(submenu(menu, "Git Flow")), (QStringList{"---", "Start Feature…", "Start Release…", "Start Hotfix…"}));
    menu->hide();

    // A slash in a branch name makes a folder in the sidebar, so this path leads to feature/a.
    // That branch tracks nothing: its Tracking submenu has no item to remove a reference, no
    // separator and no check mark, unlike main's.
    menu = openSidebarMenu(sidebar, {"Branches > feature > a"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(submenu(menu, "Git Flow")).first(), "Finish feature/a…");
    EXPECT_EQ(menuRows(submenu(menu, "Tracking")), (QStringList{"backup/main", "origin/develop", "origin/main"}));
    menu->hide();
}

TEST_F(ContextMenusTest, LocalBranchItemsStartTheirCommands)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // Commands receive full ref names while the menu titles show short ones, so the expected
    // arguments are built from these.
    const QString main = "refs/heads/main", develop = "refs/heads/develop";
    // `path` holds the titles to follow from the menu down to the item: {"Push 'develop' to",
    // "origin…"} opens the submenu and picks origin in it.
    struct Case {
        QStringList rows;
        QStringList path;
        MenuInvocation expected;
    };
    // Mind the order of the two refs. A merge names the source and then the target, {develop,
    // main} for develop into main; a rebase names the branch that moves and then its new base,
    // {main, develop}. Removing the tracking reference sends "-" in place of an upstream. For two
    // branches main comes first although the rows name develop first: the list follows the
    // sidebar, not the selection.
    const Case cases[] = {
        {{"Branches > develop"}, {"Checkout 'develop'"}, call("CheckoutBranch", "execute", {develop})},
        // Strictly ahead of its upstream: the pull; behind: the plain fast-forward.
        {{"Branches > main"}, {"Fast-Forward to 'origin/main'"}, call("FastForwardPull", "execute", {main})},
        {{"Branches > develop"}, {"Fast-Forward to 'origin/develop'"}, call("FastForward", "execute", {develop})},
        {{"Branches > main"}, {"Pull 'origin/main'"}, call("Pull", "execute", {"refs/remotes/origin/main", "false"})},
        {{"Branches > develop"}, {"Push 'develop' to", "origin…"}, call("Push", "execute", {develop, "origin"})},
        {{"Branches > develop"}, {"Merge into 'main'…"}, call("MergeBranch", "execute", {develop, main})},
        {{"Branches > develop"}, {"Rebase on 'develop'…"}, call("Rebase", "execute", {main, develop})},
        {{"Branches > develop"}, {"Interactively Rebase on 'develop'…"},
         call("RebaseInteractive", "execute", {main, develop})},
        {{"Branches > feature > a"}, {"Git Flow", "Finish feature/a…"},
         call("GitFlow", "finish", {"feature", "refs/heads/feature/a"})},
        {{"Branches > develop"}, {"Git Flow", "Start Hotfix…"}, call("GitFlow", "start", {"hotfix"})},
        {{"Branches > develop"}, {"New Branch…"}, call("CreateBranch", "execute", {develop})},
        {{"Branches > develop"}, {"Tracking", "origin/main"},
         call("UpdateTrackingReference", "execute", {develop, "refs/remotes/origin/main"})},
        {{"Branches > develop"}, {"Tracking", "Remove tracking reference"},
         call("UpdateTrackingReference", "execute", {develop, "-"})},
        {{"Branches > develop"}, {"Rename 'develop'…"}, call("RenameLocalBranch", "execute", {develop})},
        {{"Branches > develop"}, {"Delete 'develop'…"}, call("RemoveLocalBranch", "execute", {develop})},
        {{"Branches > develop", "Branches > main"}, {"Push 2 Branches to", "backup…"},
         call("PushMultipleBranches", "execute", {"backup", main + "," + develop})},
        {{"Branches > develop", "Branches > main"}, {"Fast-Forward 2 Branches to Their Upstreams"},
         call("FastForward", "executeEach", {main + "," + develop})},
    };
    for (const Case& c : cases) {
        // What earlier cases recorded has to go, or the count below would grow with each case and
        // front() would still be the first one's.
        invocations.clear();
        QMenu* menu = openSidebarMenu(sidebar, c.rows);
        ASSERT_TRUE(menu);
        choose(menu, c.path);
        // An assertion that ends the test, because front() on an empty list would be undefined.
        // The count also catches an item that starts two commands.
        ASSERT_EQ(invocations.size(), 1u) << c.path.join(" > ").toStdString();
        EXPECT_EQ(invocations.front(), c.expected) << c.path.join(" > ").toStdString();
    }
}

TEST_F(ContextMenusTest, CopyBranchNamesPutsOneNamePerLine)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    // The clipboard is filled by the item's own action, so it has to run.
    runCommands = true;
    // The rows are named in another order than the one expected on the clipboard, which shows that
    // the sidebar's order decides and not that of the selection.
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > develop", "Branches > feature > a", "Branches > main"});
    ASSERT_TRUE(menu);
    choose(menu, {"Copy Branch Names"});
    // In the sidebar's order: main and develop on top.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "main\ndevelop\nfeature/a");
}

TEST_F(ContextMenusTest, RemoteBranchAndTagMenus)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    struct Case {
        QStringList rows;
        QStringList expected;
    };
    // A selection of several refs again leaves just what works on a list: delete and copy for
    // remote branches, and push besides for tags. The two single tags differ in the details item,
    // which needs an annotated tag, and in merge and rebase, which are off for v2.0 because it
    // sits on the current branch's own commit.
    const Case cases[] = {
        // origin/main is behind main: merging it is still offered (the commits differ).
        {{"Remotes > origin > develop"},
         {"Checkout 'origin/develop'", "---", "Pull 'origin/develop' into 'main'…", "---",
          "Create Pull Request on origin…", "---", "Merge into 'main'…", "Rebase on 'origin/develop'…",
          "Interactively Rebase on 'origin/develop'…", "---", "New Branch… Ctrl+Shift+B",
          "New Tag… Ctrl+Shift+T", "---", "Delete 'origin/develop'…", "---", "Copy Branch Name"}},
        // No pull-request page for a remote on no hosting service: the separators stay.
        {{"Remotes > backup > main"},
         {"Checkout 'backup/main'", "---", "Pull 'backup/main' into 'main'…", "---", "---", "Merge into 'main'…",
          "Rebase on 'backup/main'…", "Interactively Rebase on 'backup/main'…", "---",
          "New Branch… Ctrl+Shift+B", "New Tag… Ctrl+Shift+T", "---", "Delete 'backup/main'…", "---",
          "Copy Branch Name"}},
        {{"Remotes > origin > develop", "Remotes > origin > main"},
         {"Delete 2 Remote Branches…", "---", "Copy Branch Names"}},
        // Lightweight: no details; on main's commit only when HEAD is there.
        {{"Tags > v1.0"},
         {"Checkout 'v1.0'", "---", "Push 'v1.0' to >", "---", "Merge into 'main'…", "Rebase on 'v1.0'…",
          "Interactively Rebase on 'v1.0'…", "---", "New Branch… Ctrl+Shift+B", "New Tag… Ctrl+Shift+T", "---",
          "Delete 'v1.0'…", "---", "Copy Tag Name"}},
        // Annotated, on the current branch's commit.
        {{"Tags > v2.0"},
         {"Checkout 'v2.0'", "Show 'v2.0' Details…", "---", "Push 'v2.0' to >", "---", "Merge into 'main'… [off]",
          "Rebase on 'v2.0'… [off]", "Interactively Rebase on 'v2.0'… [off]", "---", "New Branch… Ctrl+Shift+B",
          "New Tag… Ctrl+Shift+T", "---", "Delete 'v2.0'…", "---", "Copy Tag Name"}},
        {{"Tags > v1.0", "Tags > v2.0"}, {"Push 2 Tags to >", "---", "Delete 2 Tags…", "---", "Copy Tag Names"}},
    };
    for (const Case& c : cases) {
        QMenu* menu = openSidebarMenu(sidebar, c.rows);
        ASSERT_TRUE(menu) << c.rows.join(", ").toStdString();
        EXPECT_EQ(menuRows(menu), c.expected) << c.rows.join(", ").toStdString();
        menu->hide();
    }
    // Opened anew, as the loop has hidden the menu it checked last.
    QMenu* menu = openSidebarMenu(sidebar, {"Tags > v1.0", "Tags > v2.0"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(submenu(menu, "Push 2 Tags to")), (QStringList{"backup…", "origin…"}));
    choose(menu, {"Push 2 Tags to", "origin…"});
    // No clearing is needed before this count: the loop above opens menus but chooses nothing. The
    // tags then arrive in the sidebar's order, v2.0 before v1.0, though the rows were named the
    // other way round.
    ASSERT_EQ(invocations.size(), 1u);
    EXPECT_EQ(invocations.front(), call("PushMultipleTags", "execute", {"origin", "refs/tags/v2.0,refs/tags/v1.0"}));
}

// Opens three repositories in turn, each lacking something the main tables take for granted: a
// current branch, a second remote, any remote at all. Just the rows that change because of it are
// compared.
TEST_F(ContextMenusTest, DetachedHeadAndRepositoriesWithFewerRemotes)
{
    // The linked worktree is detached: nothing can be merged into or rebased onto HEAD.
    SidebarController* sidebar = openSidebar(worktreePath());
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Branches > main"});
    ASSERT_TRUE(menu);
    QStringList rows = menuRows(menu);
    // With no branch to name, the title says "current branch" and the item is disabled rather than
    // left out. Deleting main is possible here, while it is off where main is the current branch.
    EXPECT_TRUE(rows.contains("Merge into current branch… [off]"));
    EXPECT_TRUE(rows.contains("Rebase on 'main'… [off]"));
    EXPECT_TRUE(rows.contains("Delete 'main'…"));
    menu->hide();
    menu = openSidebarMenu(sidebar, {"Remotes > origin > develop"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(menu).mid(0, 3),
              (QStringList{"Checkout 'origin/develop'", "---", "Pull 'origin/develop' into HEAD… [off]"}));
    menu->hide();

    // One remote on a hosting service, a branch without upstream: push, then the page.
    sidebar = openSidebar(soloRepo().path());
    ASSERT_TRUE(sidebar);
    menu = openSidebarMenu(sidebar, {"Branches > topic"});
    ASSERT_TRUE(menu);
    rows = menuRows(menu);
    // Rows 0 and 1 are the checkout and a separator, so the slice starts at the push. With a
    // single remote there is nothing to choose from: push and pull request are plain items naming
    // it, not submenus.
    EXPECT_EQ(rows.mid(2, 2), (QStringList{"Push 'topic' to 'origin'…", "Push and Create Pull Request on 'origin'..."}));
    menu->hide();
    menu = openSidebarMenu(sidebar, {"Branches > topic", "Branches > main"});
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menuRows(menu).contains("Push 2 Branches to 'origin'…"));
    menu->hide();

    // No remote: the push item names origin and is disabled; no pull-request item.
    sidebar = openSidebar(libraryRepo().path());
    ASSERT_TRUE(sidebar);
    menu = openSidebarMenu(sidebar, {"Branches > main"});
    ASSERT_TRUE(menu);
    rows = menuRows(menu);
    EXPECT_EQ(rows.mid(0, 4), (QStringList{"Checkout 'main' [off]", "---", "Push 'main' to origin… [off]", "---"}));
    // The submenu exists but is empty, with no remote branch to track, and its item is therefore
    // disabled.
    EXPECT_EQ(menuRows(submenu(menu, "Tracking")), QStringList{});
    EXPECT_TRUE(rows.contains("Tracking [off] >"));
    menu->hide();
}

TEST_F(ContextMenusTest, ChangesStashedForATagCheckoutNameTheBranchLeft)
{
    runCommands = true;
    TestRepo repo;
    repo.commit("tagged", {{"a.txt", "1\n"}});
    repo.tag("v1");
    repo.commit("later", {{"a.txt", "2\n"}});
    // An uncommitted edit to a file that differs between main ("2") and v1 ("1"). Git would refuse
    // to switch over it, so the checkout has to ask what becomes of the change.
    repo.write("a.txt", "mine\n");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    QMenu* menu = openSidebarMenu(sidebar, {"Tags > v1"});
    ASSERT_TRUE(menu);
    choose(menu, {"Checkout 'v1'"});
    CheckoutRevisionController* sheet = nullptr;
    // The sheet opens some time after the choice and is looked up as a child of the tab. It must
    // also be visible, or the clicks below would go to a widget that is not on the screen yet.
    ASSERT_TRUE(waitFor([&] {
        sheet = tabOf(sidebar->repositoryController())->findChild<CheckoutRevisionController*>();
        return sheet && sheet->isVisible();
    }));
    QTest::mouseClick(sheet->localChangesOptionsView->leaveAsStashRadioButton, Qt::LeftButton);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return repo.revParse("HEAD") == repo.revParse("v1"); }));
    const auto stashes = repo.lines({"stash", "list", "--format=%s"});
    ASSERT_EQ(stashes.size(), 1u);
    // rfind with position 0 tests for a prefix, so the name of the target after the last quote is
    // left open. "On main:" is git's own note of the branch the stash was made on, which shows
    // that it was made before HEAD moved to the tag.
    EXPECT_EQ(stashes.front().rfind("On main: Autostash. Switch from 'main' to '", 0), 0u) << stashes.front();
}

// Fast-Forward stays offered while a branch has an upstream; chosen on one with commits of its
// own, checked out or not, it says so in those words, and on one already there that it is up to
// date; nothing moves.
TEST_F(ContextMenusTest, FastForwardThatCannotMoveABranchSaysWhy)
{
    runCommands = true;
    TestRepo origin;
    origin.commitFile("a.txt", "one\n", "first");
    TempDir folder;
    origin.git({"clone", "-q", origin.path(), folder.file("clone")});
    TestRepo clone = TestRepo::at(folder.file("clone"));
    origin.commitFile("a.txt", "two\n", "theirs");
    // Brings in origin's second commit without touching the clone's main. After the next commit
    // both sides have one of their own: main holds "first" and "own", origin/main holds "first"
    // and "theirs".
    clone.git({"fetch", "-q"});
    const std::string own = clone.commitFile("b.txt", "own\n", "own");
    clone.git({"branch", "-q", "--track", "other", "origin/main"});
    // `other` was created at origin/main to get its upstream; moving the ref alone puts it on the
    // clone's own commit and keeps that upstream. It has then diverged just as main has, without
    // being checked out. `there` stays level with origin/main.
    clone.git({"update-ref", "refs/heads/other", own});
    clone.git({"branch", "-q", "--track", "there", "origin/main"});
    SidebarController* sidebar = openSidebar(clone.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    for (const QString branch : {"main", "other"}) {
        SCOPED_TRACE(branch.toStdString());
        QMenu* menu = openSidebarMenu(sidebar, {"Branches > " + branch});
        ASSERT_TRUE(menu);
        choose(menu, {"Fast-Forward to 'origin/main'"});
        ErrorWindowController* error = nullptr;
        // An error window closed in the first round may still be a child of the tab, so a hidden
        // one does not count.
        ASSERT_TRUE(waitFor([&] {
            for (ErrorWindowController* shown : tabOf(controller)->findChildren<ErrorWindowController*>())
                if (shown->isVisible())
                    error = shown;
            return error != nullptr;
        }));
        EXPECT_EQ(error->error().description().toStdString(),
                  ("Cannot fast-forward '" + branch + "': it has commits that 'origin/main' does not have").toStdString());
        EXPECT_EQ(clone.revParse(branch.toStdString()), own);
        // Closed before the next branch, whose search would otherwise find this window and read
        // the wrong message.
        error->close();
    }
    choose(openSidebarMenu(sidebar, {"Branches > there"}), {"Fast-Forward to 'origin/main'"});
    // Nothing pops up for a branch already at its upstream, so the outcome is read from the job
    // log: a job of that name that succeeded, with "Up to date" as its last message. The list is
    // checked for being empty before its front is used.
    ASSERT_TRUE(waitFor([&] {
        const auto jobs = controller->document()->jobQueue()->jobLogItems(
            [](const Job& job) { return job.name() == "Fast-forward 'there'" && job.monitor()->state() == JobMonitorState::succeeded; });
        return !jobs.empty() && jobs.front()->monitor()->progressMessage() == "Up to date";
    }));
    EXPECT_EQ(clone.revParse("there"), clone.revParse("origin/main"));
    EXPECT_EQ(clone.git({"status", "--porcelain"}), "");
    // The file still has the content from before origin's second commit, so the refused
    // fast-forward of the checked-out branch left the working tree alone as well.
    EXPECT_EQ(fileBytes(clone.file("a.txt")), "one\n");
}

// A hosting account meets the remotes of a real tab: only a remote on the account's own server
// (scheme, host and port) shows the service's icon and offers its pull-request page.
namespace {

// QIcon has no comparison of its own, so two icons are drawn at the same size and their pixels
// compared.
QImage drawnIcon(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

TEST_F(ContextMenusTest, ARemoteOnAnotherPortOfTheAccountsHostIsNotTheAccounts)
{
    installAccountsOnce();
    SharedAccounts accounts;
    // The account's address names no port, which for https means 443. `origin` below leaves it out
    // too and matches; `other` has the same scheme and host but port 8080, and must count as a
    // different server.
    accounts.add(RemoteType::GitLabServer, QUrl("https://git.example"), "ann", std::nullopt);
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "https://git.example/o/r.git"});
    repo.git({"remote", "add", "other", "https://git.example:8080/o/r.git"});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    const SidebarItem* origin = SidebarTest::sidebarRow(sidebar, "Remotes > origin");
    const SidebarItem* other = SidebarTest::sidebarRow(sidebar, "Remotes > other");
    ASSERT_TRUE(origin && other);
    // The expected picture is taken from the theme by the service's icon name, so the check holds
    // whatever the theme draws for it.
    const QImage gitLab = drawnIcon(Theme::image(iconName(RemoteType::GitLabServer)));
    EXPECT_EQ(drawnIcon(sidebar->model()->indexOf(origin).data(Qt::DecorationRole).value<QIcon>()), gitLab);
    EXPECT_NE(drawnIcon(sidebar->model()->indexOf(other).data(Qt::DecorationRole).value<QIcon>()), gitLab);

    QMenu* menu = openSidebarMenu(sidebar, {"Branches > main"});
    ASSERT_TRUE(menu);
    // Exactly one entry: `other` is a remote of the same repository but gets none. Since main has
    // no upstream yet, the entry offers to push first.
    EXPECT_EQ(menuRows(submenu(menu, "Create Pull Request")),
              QStringList{"Push and Create Pull Request on 'origin'..."});
    menu->hide();
}

} // namespace

} // namespace krel::test
