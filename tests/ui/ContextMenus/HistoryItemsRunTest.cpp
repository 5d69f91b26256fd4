// The revision and branch menus' reset, revert, interactive-rebase and git-flow items, each run
// once through its real sheet on a repository of its own, with git checking the result.

#include "ContextMenusTestSupport.h"
#include "ui/Sheets/ConfirmingAnswer.h"

#include "ui/Sidebar/SidebarTestSupport.h"

#include "InteractiveRebase/RebaseInteractiveController.h"
#include "InteractiveRebase/TodoTableModel.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Commands/Reset/ResetBranchWindowController.h"
#include "Commands/Reset/RevertController.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RevisionList/RevisionsDataSource.h"
#include "support/GitFlowSettings.h"
#include "support/HelperBus.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace krel::test {
namespace {

// Polls the window's descendants until a visible sheet of the wanted class turns up, and gives
// null when the wait runs out, so the caller has to check. If several are visible, the last one
// found wins. With the default class it takes a sheet of whatever kind is open.
template <class Sheet = KrelSheetController>
Sheet* menuRunSheet(QWidget* window)
{
    Sheet* found = nullptr;
    waitFor([&] {
        // findChildren also returns hidden widgets, so visibility has to be tested: a sheet that
        // exists but isn't shown must not be taken for the open one.
        for (Sheet* sheet : window->findChildren<Sheet*>())
            if (sheet->isVisible())
                found = sheet;
        return found != nullptr;
    });
    return found;
}

// Waits on what the app has loaded, not on git: the sha from git is compared with the head in the
// document's own references. This makes it the sign that the app has caught up with a command or
// an outside commit.
bool menuRunHeadIs(RepositoryController* controller, const std::string& sha)
{
    return waitFor([&] {
        const RepositoryDataPtr& data = controller->document()->repositoryData();
        // Data or references can still be null while polling; that counts as "not yet" and the
        // wait goes on.
        const auto head = data && data->references ? data->references->headSha() : std::nullopt;
        return head && head->hexString().toStdString() == sha;
    });
}

// A row's items act on its commit once its header is read.
bool menuRunHeadersRead(RepositoryController* controller)
{
    RevisionsDataSource& source = controller->revisionsDataSource();
    return waitFor([&] {
        // The row count is read afresh at each poll, so rows that arrive during the wait are
        // covered too. One row without its header fails the whole poll.
        for (int row = 0; row < source.rowCount(); ++row) {
            source.ensureDecoration(row);
            const DecoratedRevisionPtr decorated = source.decorated(row);
            if (!decorated || !decorated->revisionHeader)
                return false;
        }
        return true;
    });
}

// Submit as soon as the sheet lets the user press it.
void menuRunSubmit(KrelSheetController* sheet)
{
    // A failed ASSERT records the failure and leaves only this function, which is why it returns
    // void. Callers pass the result of menuRunSheet straight in, and a null sheet is caught here.
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }, 30000));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
}

// Newest first, as git log prints: front() is the subject of HEAD.
std::vector<std::string> menuRunSubjects(TestRepo& repo)
{
    return repo.lines({"log", "--format=%s"});
}

// git-flow's scripts start many processes: slow on a loaded machine.
constexpr int flowScriptTimeoutMs = 90000;

} // namespace

TEST_F(ContextMenusTest, ResetRevertAndInteractiveRebaseItemsRunTheirSheets)
{
    HelperBus bus;
    runCommands = true;
    TestRepo repo;
    // Each commit adds a file of its own, so one in the middle can be reverted or dropped without
    // a conflict.
    const std::string base = repo.commit("base", {{"a.txt", "a\n"}});
    repo.commit("one", {{"b.txt", "b\n"}});
    repo.commit("two", {{"c.txt", "c\n"}});
    repo.commit("three", {{"d.txt", "d\n"}});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    const auto commitOf = [&](const char* subject) {
        // Looked up at each call, because the rebase gives commits new shas. The ^ anchors the
        // search to the start of the message: "two" must not find the commit named Revert "two".
        return QString::fromStdString(repo.revParse(":/^" + std::string(subject)));
    };
    const auto headersRead = [&] { return menuRunHeadersRead(controller); };

    ASSERT_TRUE(headersRead());
    QMenu* menu = openRevisionMenu(controller, {commitOf("two")});
    ASSERT_TRUE(menu);
    choose(menu, {"Revert Commit…"});
    menuRunSubmit(menuRunSheet<RevertController>(sidebar->window()));
    ASSERT_TRUE(waitFor([&] { return menuRunSubjects(repo).front() == "Revert \"two\""; }, 30000));
    // "two" only added c.txt, so its revert must delete that one path and touch nothing else.
    EXPECT_EQ(repo.git({"diff", "--name-status", "HEAD~1", "HEAD"}), "D\tc.txt\n");
    // The next menu is opened on the app's list, so the app must first show the new HEAD.
    ASSERT_TRUE(menuRunHeadIs(controller, repo.revParse("HEAD")));

    // The quick action opens the list with the row already dropped: Start is all it takes.
    ASSERT_TRUE(headersRead());
    menu = openRevisionMenu(controller, {commitOf("one")});
    ASSERT_TRUE(menu);
    choose(menu, {"Interactive Rebase", "Drop…"});
    auto* rebase = menuRunSheet<RebaseInteractiveController>(sidebar->window());
    ASSERT_TRUE(rebase);
    // The sheet can be visible before its list is filled.
    ASSERT_TRUE(waitFor([&] { return rebase->todoList().size() > 0; }, 30000));
    menuRunSubmit(rebase);
    // The drop is asked for: the quick action meant it.
    ASSERT_TRUE(confirmingWhileWaiting(rebase, QStringLiteral("lossConfirmation"),
                                       [&] { return menuRunSubjects(repo).size() == 4; }));
    // Five commits stood here before: the revert, "three", "two", "one" and "base". Only "one" is
    // gone and the rest keep their order.
    EXPECT_EQ(menuRunSubjects(repo), (std::vector<std::string>{"Revert \"two\"", "three", "two", "base"}));
    EXPECT_TRUE(repo.lines({"ls-files", "b.txt"}).empty());
    ASSERT_TRUE(menuRunHeadIs(controller, repo.revParse("HEAD")));

    ASSERT_TRUE(headersRead());
    // base lies below the dropped commit, so the rebase left its sha alone and the one noted at
    // the start still holds.
    menu = openRevisionMenu(controller, {QString::fromStdString(base)});
    ASSERT_TRUE(menu);
    choose(menu, {"Reset 'main' to Here…"});
    ResetBranchWindowController* reset = menuRunSheet<ResetBranchWindowController>(sidebar->window());
    menuRunSubmit(reset);
    // The commits above base leave every branch: asked, and meant.
    ASSERT_TRUE(confirmingWhileWaiting(reset, QStringLiteral("lossConfirmation"), [&] { return repo.revParse("main") == base; }));
    EXPECT_TRUE(menuRunHeadIs(controller, base));
    EXPECT_EQ(repo.revParse("main"), base);
}

TEST_F(ContextMenusTest, SquashIntoParentKeepsTheTreeAndJoinsTheMessages)
{
    HelperBus bus;
    runCommands = true;
    TestRepo repo;
    repo.commit("root", {{"a.txt", "0\n"}});
    repo.commit("P", {{"p.txt", "p\n"}});
    const std::string child = repo.commit("C", {{"c.txt", "c\n"}});
    // A tree id stands for the full content of a commit. Squashing rewrites the commits, but this
    // id must come out the same.
    const std::string tree = repo.revParse("HEAD^{tree}");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();

    ASSERT_TRUE(menuRunHeadersRead(controller));
    QMenu* menu = openRevisionMenu(controller, {QString::fromStdString(child)});
    ASSERT_TRUE(menu);
    choose(menu, {"Interactive Rebase", "Squash into Parent…"});
    auto* rebase = menuRunSheet<RebaseInteractiveController>(sidebar->window());
    ASSERT_TRUE(rebase);
    // The rebase starts below the parent, which takes the child's message after its own.
    ASSERT_TRUE(waitFor([&] { return rebase->todoList().size() == 2; }, 30000));
    // Becomes null if closing deletes the sheet, so the wait below can accept either a hidden or a
    // destroyed one without touching a dead pointer.
    const QPointer<RebaseInteractiveController> shown(rebase);
    menuRunSubmit(rebase);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }, 30000));
    // Git keeps this folder while a rebase is under way; its absence shows that the rebase ended
    // and did not stop half way.
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
    EXPECT_EQ(menuRunSubjects(repo), (std::vector<std::string>{"P", "root"}));
    EXPECT_EQ(repo.revParse("HEAD^{tree}"), tree);
    EXPECT_EQ(QString::fromStdString(repo.git({"log", "-1", "--format=%B"})).trimmed(), "P\n\nC");
    EXPECT_TRUE(menuRunHeadIs(controller, repo.revParse("HEAD")));
}

// Visible labels of the sheet's details pane, the empty state's title among them.
QStringList menuRunShownLabels(RebaseInteractiveController* sheet)
{
    QStringList texts;
    // isVisible is also false when a parent is hidden, so labels on a hidden page of the pane are
    // left out.
    for (const QLabel* label : sheet->revisionDetailsContainer->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

TEST_F(ContextMenusTest, AQuickActionOpensTheListWithNoRowSelectedAndEmptyDetails)
{
    HelperBus bus;
    runCommands = true;
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const std::string one = repo.commit("one", {{"b.txt", "b\n"}});
    repo.commit("two", {{"c.txt", "c\n"}});
    // Kept to show at the end that cancelling left the branch where it was.
    const std::string head = repo.revParse("HEAD");
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);
    RepositoryController* controller = sidebar->repositoryController();
    sidebar->window()->resize(1024, 768);

    ASSERT_TRUE(menuRunHeadersRead(controller));
    QMenu* menu = openRevisionMenu(controller, {QString::fromStdString(one)});
    ASSERT_TRUE(menu);
    choose(menu, {"Interactive Rebase", "Drop…"});
    auto* rebase = menuRunSheet<RebaseInteractiveController>(sidebar->window());
    ASSERT_TRUE(rebase);
    // Two rows are expected: "one", marked for dropping, and "two" above it. "base" stays outside
    // the list.
    ASSERT_TRUE(waitFor([&] { return rebase->todoList().size() == 2 && rebase->submitButton->isEnabled(); }, 30000));
    ASSERT_TRUE(rebase->todoTableView->selectionModel()->selectedRows().isEmpty());
    // Comparing the whole list proves that no other text is visible beside the title.
    EXPECT_EQ(menuRunShownLabels(rebase), QStringList{"No Selection"});

    // A click on a row shows its commit; Ctrl+click takes the selection away again.
    QTableView* table = rebase->todoTableView;
    // visualRect gives viewport coordinates, so the clicks go to the viewport and not to the table
    // itself.
    const QRect row = table->visualRect(table->model()->index(0, TodoTableModel::description));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(waitFor([&] { return menuRunShownLabels(rebase).contains("Parents:"); }, 30000));
    EXPECT_FALSE(menuRunShownLabels(rebase).contains("No Selection"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
    ASSERT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(menuRunShownLabels(rebase), QStringList{"No Selection"});

    const QPointer<RebaseInteractiveController> shown(rebase);
    QTest::mouseClick(rebase->cancelButton, Qt::LeftButton);
    // Looked up without a wait: the question must already exist when the click on Cancel returns.
    auto* alert = rebase->findChild<QMessageBox*>();
    ASSERT_TRUE(alert);
    // The button is found by its text, so the test doesn't depend on the order of the buttons.
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Cancel Rebase")
            button->click();
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }, 30000));
    EXPECT_EQ(repo.revParse("HEAD"), head);
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
}

TEST_F(ContextMenusTest, GitFlowItemsStartAndFinishAFeature)
{
    runCommands = true;
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    configureGitFlow(repo);
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    QMenu* menu = openSidebarMenu(sidebar, {"Branches > develop"});
    ASSERT_TRUE(menu);
    choose(menu, {"Git Flow", "Start Feature…"});
    auto* start = menuRunSheet<GitFlowStartController>(sidebar->window());
    ASSERT_TRUE(start);
    start->nameTextField->setText("x");
    menuRunSubmit(start);
    // The commit below goes to whatever branch is checked out, so feature/x must be current first.
    ASSERT_TRUE(waitFor([&] { return repo.lines({"branch", "--show-current"}) == std::vector<std::string>{"feature/x"}; },
                        flowScriptTimeoutMs));
    const std::string work = repo.commit("feature work", {{"x.txt", "x\n"}});
    RepositoryController* controller = sidebar->repositoryController();
    // The commit was made by git behind the app's back; the refresh makes the app read it before
    // the next menu opens.
    controller->refreshAll();
    ASSERT_TRUE(menuRunHeadIs(controller, work));
    // The sidebar splits branch names at the slash: feature/x is row "x" under "feature".
    ASSERT_TRUE(waitFor([&] { return SidebarTest::sidebarRow(sidebar, "Branches > feature > x"); }));

    menu = openSidebarMenu(sidebar, {"Branches > feature > x"});
    ASSERT_TRUE(menu);
    choose(menu, {"Git Flow", "Finish feature/x…"});
    menuRunSubmit(menuRunSheet(sidebar->window()));
    // Finishing deletes the feature branch, and that is the end waited for.
    ASSERT_TRUE(waitFor([&] { return repo.lines({"branch", "--list", "feature/x"}).empty(); }, flowScriptTimeoutMs));
    EXPECT_EQ(repo.lines({"branch", "--show-current"}), std::vector<std::string>{"develop"});
    // Exit code 0 means the work commit can be reached from develop, whether it was merged or
    // fast-forwarded.
    EXPECT_EQ(repo.tryGit({"merge-base", "--is-ancestor", work, "develop"}).exitCode, 0);
}

} // namespace krel::test
