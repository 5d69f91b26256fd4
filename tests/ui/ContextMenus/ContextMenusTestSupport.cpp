/*
 * Builds a few shared git repositories once for the suite, then lets each test open them in real
 * tabs, raise context menus by synthetic events, read them as text rows and click items.
 * SetUpTestSuite has to run before the repository accessors, which read the shared fixture. What a
 * clicked item starts reaches the observer set in SetUp, which records it and answers from
 * runCommands whether it goes on. The last helpers serve a walk over a menu: they list the paths
 * that can be chosen, note the windows shown beforehand and close those a choice opened.
 */
#include "ContextMenusTestSupport.h"

#include "ui/RevisionRowMenu.h"
#include "ui/Sidebar/SidebarTestSupport.h"

#include "ContextMenus/ReferenceActionsRow.h"
#include "RevisionList/RevisionTableView.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "ui/GivenServices.h"

#include "Sheets/KrelSheetController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <QWidgetAction>

namespace krel::test {

// Members are destroyed in reverse order, so the worktree folder goes before the repositories. The
// tests share these objects, so a test that changes a repository changes it for the ones that run
// after it.
struct ContextMenusTest::Fixture {
    TestRepo library;
    TestRepo origin{TestRepo::Kind::Bare};
    TestRepo backup{TestRepo::Kind::Bare};
    TestRepo soloOrigin{TestRepo::Kind::Bare};
    TestRepo main;
    TestRepo solo;
    TempDir worktrees;
};

std::unique_ptr<ContextMenusTest::Fixture> ContextMenusTest::fixture_;

namespace {

const std::string hostingUrl = "https://github.com/krel-test/app.git";

void addHostedOrigin(TestRepo& repo, const TestRepo& bare)
{
    repo.git({"remote", "add", "origin", hostingUrl});
    repo.git({"config", "remote.origin.pushurl", "file://" + bare.path()});
}

} // namespace

void ContextMenusTest::SetUpTestSuite()
{
    windowTestApplication();
    giveTabsContextMenus(true);
    fixture_ = std::make_unique<Fixture>();
    Fixture& f = *fixture_;
    f.library.commit("library", {{"lib.txt", "lib\n"}});

    TestRepo& repo = f.main;
    repo.commit("first", {{"a.txt", "1\n"}});
    repo.branch("develop");
    repo.branch("feature/a");
    repo.checkout("feature/a");
    // main gets a commit of its own after this one, so the two branches have diverged and the
    // merge can't be a fast-forward: history gets a real merge commit.
    repo.commit("feature a", {{"f.txt", "a\n"}});
    repo.checkout("main");
    repo.commit("main 2", {{"a.txt", "2\n"}});
    repo.merge({"feature/a"}, "Merge feature/a");
    repo.tag("v1.0");
    repo.addSubmodule("file://" + f.library.path(), "lib");
    repo.commit("add lib");
    addHostedOrigin(repo, f.origin);
    repo.git({"remote", "add", "backup", f.backup.path()});
    repo.git({"push", "-q", "origin", "main", "develop"});
    repo.git({"push", "-q", "backup", "main"});
    // The extra commit is pushed from develop, then the local branch is moved back by one, which
    // leaves it 1 behind origin/develop. main is checked out in between because git refuses to
    // force-move the branch that is checked out.
    repo.checkout("develop");
    repo.commit("develop 2", {{"d.txt", "d\n"}});
    repo.git({"push", "-q", "origin", "develop"});
    repo.checkout("main");
    repo.git({"branch", "-f", "develop", "develop~1"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/main", "main"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/develop", "develop"});
    // These two commits come after the last push of main, so main stays 2 ahead of origin/main.
    // The branches made next start at "main 4".
    repo.commit("main 3", {{"a.txt", "3\n"}});
    repo.commit("main 4", {{"a.txt", "4\n"}});
    for (const char* branch : {"feature/b", "release/1.0", "release/2.0"})
        repo.branch(branch);
    repo.annotatedTag("v2.0", "release 2");
    for (const auto& [key, value] : {std::pair{"branch.master", "main"}, {"branch.develop", "develop"},
                                     {"prefix.feature", "feature/"}, {"prefix.release", "release/"},
                                     {"prefix.hotfix", "hotfix/"}, {"prefix.versiontag", ""}})
        repo.git({"config", std::string("gitflow.") + key, value});
    // Each stash takes the edit out of the working tree again, so a.txt ends up unchanged. The
    // later one, "Fix layout", is stash@{0} and the earlier one is stash@{1}.
    repo.write("a.txt", "typo\n");
    repo.stash("fix typo");
    repo.write("a.txt", "layout\n");
    repo.stash("Fix layout");
    repo.git({"worktree", "add", "-q", "--detach", f.worktrees.file("my tree"), "main~1"});

    TestRepo& solo = f.solo;
    solo.commit("solo", {{"s.txt", "1\n"}});
    addHostedOrigin(solo, f.soloOrigin);
    // With -u main gets its upstream here; topic is created afterwards and is not pushed, so it
    // has none.
    solo.git({"push", "-q", "-u", "origin", "main"});
    solo.branch("topic");
    solo.checkout("topic");
    solo.commit("topic work", {{"t.txt", "t\n"}});
}

void ContextMenusTest::TearDownTestSuite()
{
    fixture_.reset();
    giveTabsContextMenus(false);
}

void ContextMenusTest::SetUp()
{
    TabTest::SetUp();
    // The repository outlives the test, so settings an earlier test left in it are deleted before
    // a tab opens. When there is no such file the call just fails, and its result is ignored.
    std::remove(mainRepo().file(".git/krel-settings").c_str());
    // runCommands is read at each invocation, so a test can start by only recording and switch to
    // real execution halfway through.
    MenuCommands::observer = [this](const MenuInvocation& invocation) {
        invocations.push_back(invocation);
        return runCommands;
    };
}

void ContextMenusTest::TearDown()
{
    // The observer holds `this`, so it has to be cleared before the test object dies; being
    // cleared before the base TearDown, it also doesn't record what closing the tabs may start.
    MenuCommands::observer = nullptr;
    TabTest::TearDown();
}

TestRepo& ContextMenusTest::mainRepo()
{
    return fixture_->main;
}

TestRepo& ContextMenusTest::soloRepo()
{
    return fixture_->solo;
}

TestRepo& ContextMenusTest::libraryRepo()
{
    return fixture_->library;
}

// This is the bare repository that solo pushes to, not the one behind main's "origin".
TestRepo& ContextMenusTest::originBare()
{
    return fixture_->soloOrigin;
}

std::string ContextMenusTest::worktreePath()
{
    return fixture_->worktrees.file("my tree");
}

QString ContextMenusTest::sha(const std::string& revision)
{
    return QString::fromStdString(mainRepo().revParse(revision));
}

SidebarController* ContextMenusTest::openSidebar(const std::string& path)
{
    return loadedSidebar(open(path.empty() ? mainRepo().path() : path));
}

// Answers an empty string when the Worktrees group has no rows.
QString ContextMenusTest::mainWorktreeRow(SidebarController* sidebar)
{
    const QStringList titles = SidebarTest::childTitles(SidebarTest::sidebarRow(sidebar, "Worktrees"));
    return titles.isEmpty() ? QString() : "Worktrees > " + titles.first();
}

// Sends the context-menu event straight to the viewport and answers the menu only if it is visible
// afterwards. A path without a row records a failure and gives null.
QMenu* ContextMenusTest::openSidebarMenu(SidebarController* sidebar, const QStringList& paths)
{
    SidebarOutlineView* view = sidebar->outlineView();
    view->selectionModel()->clearSelection();
    QModelIndex clicked;
    for (const QString& path : paths) {
        const SidebarItem* item = SidebarTest::sidebarRow(sidebar, path);
        if (!item) {
            ADD_FAILURE() << "no sidebar row " << path.toStdString();
            return nullptr;
        }
        const QModelIndex index = sidebar->model()->indexOf(item);
        // A row inside a collapsed parent has no visual rectangle, so its ancestors are expanded
        // first. Selecting without clearing adds each row to the ones before it.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            view->expand(parent);
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!clicked.isValid())
            clicked = index;
    }
    // Scrolling comes before the rectangle is read, since the click position depends on the scroll
    // offset.
    view->scrollTo(clicked);
    const QPoint position = view->visualRect(clicked).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
    QApplication::sendEvent(view->viewport(), &event);
    auto* menu = view->findChild<QMenu*>(QStringLiteral("SidebarContextMenu"));
    return menu && menu->isVisible() ? menu : nullptr;
}

QMenu* ContextMenusTest::openRevisionMenu(RepositoryController* controller, const QStringList& commits, bool atPoint)
{
    return openRevisionRowMenu(controller, commits, atPoint);
}

QStringList ContextMenusTest::menuRows(const QMenu* menu)
{
    if (!menu) {
        ADD_FAILURE() << "no such menu";
        return {};
    }
    QStringList rows;
    for (const QAction* item : menu->actions()) {
        // Separators are tested before visibility, so a hidden separator still gives a "---" row.
        if (item->isSeparator()) {
            rows << QStringLiteral("---");
            continue;
        }
        if (!item->isVisible())
            continue;
        if (qobject_cast<const HeaderMenuItem*>(item)) {
            rows << "# " + item->text();
            continue;
        }
        if (const auto* row = qobject_cast<const QWidgetAction*>(item);
            row && qobject_cast<ReferenceActionsMenuItemView*>(row->defaultWidget())) {
            rows << QStringLiteral("[pin filter hide]");
            continue;
        }
        // The marks are added in a fixed order: off, checked, key, submenu. An enabled item with a
        // key reads "Save Stash… Ctrl+Shift+H"; PortableText keeps the key's spelling the same on
        // every platform.
        QString text = item->text();
        if (!item->isEnabled())
            text += QStringLiteral(" [off]");
        if (item->isChecked())
            text += QStringLiteral(" [x]");
        if (!item->shortcut().isEmpty())
            text += u' ' + item->shortcut().toString(QKeySequence::PortableText);
        if (item->menu())
            text += QStringLiteral(" >");
        rows << text;
    }
    return rows;
}

// Matches the bare title and stops at the first hit, so a second submenu of the same title has to
// be reached by its position.
QMenu* ContextMenusTest::submenu(const QMenu* menu, const QString& title)
{
    for (const QAction* item : menu->actions()) {
        if (item->menu() && item->text() == title) {
            // Some submenus are filled as they open, as for the user.
            emit item->menu()->aboutToShow();
            return item->menu();
        }
    }
    return nullptr;
}

void ContextMenusTest::choose(QMenu* menu, const QStringList& path)
{
    QMenu* at = menu;
    // Stops one short of the end: for {"Build", "Debug"} it enters Build only, and Debug is looked
    // up among the items below. A null submenu ends the loop and fails the assertion.
    for (qsizetype i = 0; at && i + 1 < path.size(); ++i)
        at = submenu(at, path[i]);
    ASSERT_TRUE(at) << path.join(" > ").toStdString();
    // A submenu filled as it opens makes its items anew: they are looked for once it is open.
    if (at != menu)
        at->popup(menu->pos());
    QAction* chosen = nullptr;
    QStringList shown;
    // Hidden items are passed over, so of two alternates with one title the one now shown is
    // chosen. Among visible items of equal title the last one wins.
    for (QAction* item : at->actions()) {
        if (!item->isVisible() || item->isSeparator())
            continue;
        shown << item->text();
        if (item->text() == path.last())
            chosen = item;
    }
    ASSERT_TRUE(chosen) << path.join(" > ").toStdString() << ", the menu holds: " << shown.join(", ").toStdString();
    // A real click on the item's rectangle, so a disabled item is found but does not trigger.
    QTest::mouseClick(at, Qt::LeftButton, {}, at->actionGeometry(chosen).center());
    menu->hide();
    QCoreApplication::processEvents();
}

namespace {

// Whether choosing the item ends the window or the application.
bool endsTheWalk(const QAction* item)
{
    // The standard bindings differ by platform and may be empty, so Ctrl+Q and Ctrl+W are added
    // explicitly.
    QList<QKeySequence> ending = QKeySequence::keyBindings(QKeySequence::Quit) + QKeySequence::keyBindings(QKeySequence::Close);
    ending << QKeySequence(Qt::CTRL | Qt::Key_Q) << QKeySequence(Qt::CTRL | Qt::Key_W);
    return item->menuRole() == QAction::QuitRole || ending.contains(item->shortcut());
}

// Popups and tooltips are top-level widgets too; the type test leaves them out, so an open menu
// does not count as a window.
bool isWindowOfItsOwn(const QWidget* widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && widget->isVisible() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet);
}

} // namespace

// Announces the menu as about to show, so items filled on opening exist before they are read, then
// goes depth first. The paths suit choose; a disabled submenu is skipped with all it holds.
std::vector<QStringList> ContextMenusTest::choosableItems(QMenu* menu, const QStringList& above)
{
    emit menu->aboutToShow();
    std::vector<QStringList> found;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled())
            continue;
        const QStringList path = QStringList(above) << item->text();
        if (item->menu()) {
            for (QStringList& inner : choosableItems(item->menu(), path))
                found.push_back(std::move(inner));
        } else if (!endsTheWalk(item) && item->text() != QStringLiteral("Check for Updates…")) {
            // (Checking for updates asks the web site, and shows only its answer.)
            found.push_back(path);
        }
    }
    return found;
}

std::vector<QPointer<QWidget>> ContextMenusTest::shownWindows()
{
    std::vector<QPointer<QWidget>> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (isWindowOfItsOwn(top))
            shown.emplace_back(top);
    return shown;
}

void ContextMenusTest::closeAll(const std::vector<QPointer<QWidget>>& before)
{
    const auto opened = [&] {
        std::vector<QPointer<QWidget>> added;
        for (const QPointer<QWidget>& window : shownWindows())
            if (std::find(before.begin(), before.end(), window) == before.end())
                added.push_back(window);
        return added;
    };
    // A sheet may ask before it goes: each round waits until all are gone or a question came.
    for (int round = 0; round < 5 && !opened().empty(); ++round) {
        const std::vector<QPointer<QWidget>> closing = opened();
        for (const QPointer<QWidget>& window : closing) {
            // Closing one window may delete another of the same snapshot; its QPointer is then
            // null.
            if (!window)
                continue;
            if (auto* sheet = qobject_cast<KrelSheetController*>(window.data()))
                sheet->cancelSheet();
            else if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->reject();
            else
                window->close();
        }
        // Ends the round early when a window outside the snapshot appears, such as a question
        // raised by a sheet; the next round then dismisses both. A wait that runs out isn't a
        // failure by itself: the check after the loop decides.
        waitFor([&] {
            const std::vector<QPointer<QWidget>> left = opened();
            return std::any_of(left.begin(), left.end(), [&](const QPointer<QWidget>& window) {
                return std::find(closing.begin(), closing.end(), window) == closing.end();
            }) || left.empty();
        });
    }
    EXPECT_TRUE(opened().empty());
}

} // namespace krel::test
