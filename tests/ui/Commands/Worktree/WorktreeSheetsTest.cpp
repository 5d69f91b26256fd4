/*
 * Drives the sheets that add and remove worktrees and add submodules, then checks the result with
 * git itself. Some tests build a sheet from a module and, for worktrees, hand-made lists, then
 * pass it to submit with a lambda that fills it in; others open it from the Repository menu and
 * use the keys as a user would. Expected texts, enabled buttons and status messages are checked
 * while the sheet is up, and folders, branches and the logged job's output after it ended. Tests
 * that change the environment or depend on the clipboard set these before the sheet is made.
 */
#include "ui/Commands/BranchSheetTestSupport.h"

#include "Commands/Submodule/AddSubmoduleController.h"
#include "Commands/Worktree/AddWorktreeController.h"
#include "Commands/Worktree/RemoveWorktreeController.h"
#include "Git/Commands/WorkingDirectory/Worktrees.h"
#include "support/GitServers.h"
#include "ui/PopupMenus.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTcpServer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace krel::test {
namespace {

// Adds to the branch sheet fixture one way to open the Add Worktree sheet by menu and one check
// for a successful outcome.
class WorktreeSheetsTest : public BranchSheetTest {
protected:
    // The Add Worktree sheet of the Repository menu, once its branch pop-up has the keys.
    AddWorktreeController* openAddWorktreeSheet(KrelWindowController* window)
    {
        auto* menu = window->mainWindow()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
        clickMenuItem(menu, QStringLiteral("Add Worktree…"));
        AddWorktreeController* sheet = nullptr;
        // The sheet may appear some time after the click. The pointer is assigned inside the
        // condition, so it is the visible sheet once the wait succeeds.
        if (!waitFor([&] { return (sheet = window->findChild<AddWorktreeController*>()) && sheet->isVisible(); }))
            return nullptr;
        // Keys sent before the pop-up has the focus would go to another widget. On failure the
        // caller gets null and stops at its own ASSERT_TRUE.
        return waitFor([&] { return QApplication::focusWidget() == sheet->branchesPopUpButton; }) ? sheet : nullptr;
    }

    // A missing outcome leaves only this helper, as ASSERT_TRUE returns from the function it
    // stands in; the test is marked failed but goes on. A wrong kind is reported together with the
    // error's description, if there is one.
    static void expectSuccess(const std::optional<KrelSheetResult>& outcome)
    {
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::success)
            << (outcome->error() ? outcome->error()->description().toStdString() : "");
    }
};

TEST_F(WorktreeSheetsTest, AddWorktreeOpensItAndForcedRemovalDeletesIt)
{
    TempDir parent;
    // The folder name matters: "app" appears in the branch titles and is the start of the proposed
    // worktree path.
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("feature/login");
    repo.addWorktree(parent.file("busy"), "busy");
    const auto module = moduleOf(repo);
    const auto references = referencesOf(*module);
    // Written by hand to match the repository: main is checked out in the repository's own folder,
    // busy in the linked one, and feature/login in neither.
    const std::vector<Worktree> worktrees{{qs(repo.path()), "refs/heads/main", true, true},
                                          {qs(parent.file("busy")), "refs/heads/busy", false, false}};
    auto* sheet = new AddWorktreeController(module, worktrees, references.localBranches());
    QStringList titles;
    for (int i = 0; i < sheet->branchesPopUpButton->count(); ++i)
        titles << sheet->branchesPopUpButton->itemText(i);
    // Sorted by branch name. A branch that is checked out somewhere carries the last part of that
    // folder's path after the arrow; a free one stands alone.
    EXPECT_EQ(titles, (QStringList{"busy ← busy", "feature/login", "main ← app"}));
    // The first entry, busy, is taken, so there is nothing to create yet.
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    // The proposal joins the repository's folder name and the branch, with the slash turned into a
    // dash: "app" and "feature/login" give "app-feature-login", beside the repository.
    const std::string target = parent.file("app-feature-login");
    const auto outcome = submit(sheet, [&] {
        // Index 1 is feature/login, the one free branch of the three.
        sheet->branchesPopUpButton->setCurrentIndex(1);
        EXPECT_EQ(sheet->pathTextField->text(), qs(target));
        // Blanks at either end are part of a folder's name to git: refused as typed.
        sheet->pathTextField->setText(" " + qs(target) + "/ ");
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        // A slash at the end is accepted, unlike the blanks above, and the worktree still lands in
        // the target folder.
        sheet->pathTextField->setText(qs(target) + "/");
        EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
    });
    expectSuccess(outcome);
    TestRepo worktree = TestRepo::at(target);
    EXPECT_EQ(worktree.lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "feature/login");
    // Adding the worktree also opens it in a window, which may come up after the sheet has ended.
    EXPECT_TRUE(waitFor([&] { return manager().windowController(*moduleOf(worktree)) != nullptr; }));

    worktree.write("a.txt", "local change\n");
    worktree.write("new.txt", "untracked\n");
    // Built with the main repository's module, not the worktree's own, as the worktree's folder is
    // about to go.
    auto* remove = new RemoveWorktreeController(module, {qs(target), "refs/heads/feature/login", false, false});
    EXPECT_EQ(remove->sheetHeader->text(), "Delete worktree 'app-feature-login'");
    expectSuccess(submit(remove, [&] {
        // Said before Delete is pressed, not left to git's refusal.
        EXPECT_TRUE(waitFor([&] { return remove->statusLabel->isVisible(); }));
        EXPECT_EQ(remove->statusLabel->text(),
                  "The worktree has 2 uncommitted files (a.txt, new.txt). Tick \"Delete even with local changes\" to delete it "
                  "anyway: their changes are then lost.");
        remove->forceCheckbox->setChecked(true);
    }));
    EXPECT_FALSE(std::filesystem::exists(target));
    // The log shows the command that was really run: ticking the box has to reach git as --force.
    const auto job = loggedJob("Delete 'app-feature-login'");
    ASSERT_TRUE(job);
    EXPECT_NE(job->monitor()->output().indexOf("$ git worktree remove --force " + qs(target)), -1)
        << job->monitor()->output().toStdString();
}

// Without linked worktrees git's list holds none, and the branch checked out is still marked taken.
TEST_F(WorktreeSheetsTest, AddWorktreeMarksTheCheckedOutBranchTakenWithoutOtherWorktrees)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("topic");
    const auto module = moduleOf(repo);
    const auto worktrees = git::worktrees::list(*module);
    ASSERT_TRUE(worktrees.ok());
    ASSERT_TRUE(worktrees.value().empty());
    auto* sheet = new AddWorktreeController(module, worktrees.value(), referencesOf(*module).localBranches());
    QStringList titles;
    for (int i = 0; i < sheet->branchesPopUpButton->count(); ++i)
        titles << sheet->branchesPopUpButton->itemText(i);
    // The list passed in is empty, so the mark on main cannot come from it; the sheet has to find
    // the checked-out branch through the module.
    EXPECT_EQ(titles, (QStringList{"main ← app", "topic"}));
    // Whether a single entry can be chosen is kept in the combo box's model, not in the combo box,
    // hence the cast to the item model.
    auto* model = qobject_cast<QStandardItemModel*>(sheet->branchesPopUpButton->model());
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_TRUE(model->item(1)->isEnabled());
    // This sheet is never handed to submit or shown, so the test deletes it itself.
    delete sheet;
}

// Opened from the Repository menu on the branch checked out here, the sheet says why Create
// waits; the keys choose a free branch and Return adds its worktree.
TEST_F(WorktreeSheetsTest, AddWorktreeSaysWhyATakenBranchWaitsAndTheKeysChooseAnother)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("topic");
    AddWorktreeController* sheet = openAddWorktreeSheet(open(repo.path()));
    ASSERT_TRUE(sheet);
    QComboBox* branches = sheet->branchesPopUpButton;
    // The sheet opens on the current branch although it is taken, which is why the message and the
    // disabled button are there from the start.
    EXPECT_EQ(branches->currentText(), "main ← app");
    EXPECT_TRUE(sheet->statusLabel->isVisible());
    EXPECT_EQ(sheet->statusLabel->text(), "'main' is checked out in 'app' already. Choose another branch.");
    EXPECT_FALSE(sheet->submitButton->isEnabled());

    QTest::keyClick(branches, Qt::Key_Down);
    EXPECT_EQ(branches->currentText(), "topic");
    EXPECT_FALSE(sheet->statusLabel->isVisible());
    // The sheet may be hidden or already deleted when its job ends. QPointer turns null on
    // deletion, so the condition below never reads a dead object.
    QPointer<AddWorktreeController> shown(sheet);
    QTest::keyClick(branches, Qt::Key_Return);
    // git lists the worktree before its HEAD names the branch: wait for the sheet's job to end.
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    // git prints one line for each worktree and counts the main one: app and app-topic make two.
    EXPECT_EQ(repo.lines({"worktree", "list"}).size(), 2u);
    // The path was left as proposed, so the folder name follows from the chosen branch: "app" and
    // "topic" give "app-topic".
    EXPECT_EQ(repo.tryGit({"-C", parent.file("app-topic"), "rev-parse", "--abbrev-ref", "HEAD"}).out, "topic\n");
}

// Branches made and checked out in a terminal while the sheet is open: git's refusal of the one
// taken meanwhile brings the list as it is now, and the new branch is offered.
TEST_F(WorktreeSheetsTest, AddWorktreeReadsTheBranchesAgainAfterGitRefusedOne)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("topic");
    AddWorktreeController* sheet = openAddWorktreeSheet(open(repo.path()));
    ASSERT_TRUE(sheet);
    QComboBox* branches = sheet->branchesPopUpButton;
    QTest::keyClick(branches, Qt::Key_Down);
    ASSERT_EQ(branches->currentText(), "topic");
    // Both changes come after the sheet has listed its branches: it does not offer fresh yet, and
    // it still shows topic as free. Return therefore sends git a request that it refuses.
    repo.git({"branch", "fresh"});
    repo.git({"worktree", "add", "-q", parent.file("elsewhere"), "topic"});
    // Kept to show that reading the branches again leaves the path field as it was.
    const QString typed = sheet->pathTextField->text();
    QTest::keyClick(branches, Qt::Key_Return);
    // The read started when the sheet came forward may end after the one the refusal started.
    EXPECT_TRUE(waitFor([&] { return branches->findText("fresh") >= 0 && branches->currentText() == "topic ← elsewhere"; }))
        << branches->currentText().toStdString();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->statusLabel->text(), "'topic' is checked out in 'elsewhere' already. Choose another branch.");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_EQ(sheet->pathTextField->text(), typed);

    QPointer<AddWorktreeController> shown(sheet);
    // The focus has to be back in the sheet after the failed attempt before more keys are sent, or
    // they could go nowhere.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == branches || QApplication::focusWidget() == sheet->pathTextField; }));
    branches->setFocus();
    // The list is now fresh, main and topic. One press of Up goes from topic to fresh, because a
    // combo box passes over disabled entries and main is taken.
    QTest::keyClick(branches, Qt::Key_Up);
    ASSERT_EQ(branches->currentText(), "fresh");
    QTest::keyClick(branches, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    // The new folder is app-fresh, so the proposed path followed the branch once another one was
    // chosen.
    EXPECT_EQ(repo.tryGit({"-C", parent.file("app-fresh"), "rev-parse", "--abbrev-ref", "HEAD"}).out, "fresh\n");
}

// A relative path starts beside the repository, as the proposed one does; none goes inside it.
TEST_F(WorktreeSheetsTest, AddWorktreePlacesRelativePathsBesideTheRepository)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("topic");
    const auto module = moduleOf(repo);
    const auto references = referencesOf(*module);
    const std::vector<Worktree> worktrees{{qs(repo.path()), "refs/heads/main", true, true}};
    auto* sheet = new AddWorktreeController(module, worktrees, references.localBranches());
    expectSuccess(submit(sheet, [&] {
        sheet->branchesPopUpButton->setCurrentIndex(1);
        // Three ways to end up inside: the repository's folder itself, an absolute path below it,
        // and a relative one. As relative paths start in the parent folder, "app/tree" becomes
        // parent/app/tree, which is in the repository.
        for (const QString& inside : {qs(repo.path()), qs(repo.file("sub/tree")), QStringLiteral("app/tree")}) {
            sheet->pathTextField->setText(inside);
            EXPECT_FALSE(sheet->submitButton->isEnabled()) << inside.toStdString();
            EXPECT_EQ(sheet->statusLabel->text(), "A worktree cannot be inside the repository's folder");
        }
        // The refused text is cleared first, as typed keys are added to what the field holds. "wt"
        // then resolves to parent/wt.
        sheet->pathTextField->clear();
        QTest::keyClicks(sheet->pathTextField, "wt");
    }));
    EXPECT_EQ(TestRepo::at(parent.file("wt")).lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "topic");
    // A worktree placed inside the repository would be listed here as an untracked folder.
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

// Typed as in a terminal, "~/…" lands in the home folder, not in a folder named "~" beside the repository.
TEST_F(WorktreeSheetsTest, AddWorktreeReadsATildeAsTheHomeFolder)
{
    TempDir parent;
    TestRepo repo = TestRepo::initIn(parent, "app");
    repo.branch("topic");
    TempDir home;
    // Copied into a string before HOME is changed, as setenv may invalidate the pointer that
    // getenv returned. HOME has to be set when the test starts.
    const std::string testsHome = std::getenv("HOME");
    setenv("HOME", home.path().c_str(), 1);
    // Runs on each way out of the test, also when an ASSERT returns early, so later tests get
    // their own home folder back.
    const auto restore = qScopeGuard([&] { setenv("HOME", testsHome.c_str(), 1); });
    KrelWindowController* window = open(repo.path());
    auto* menu = window->mainWindow()->findChild<QMenu*>(QStringLiteral("repositoryMenu"));
    // An ASSERT that fails inside clickMenuItem leaves only that helper; this wrapper makes the
    // test stop as well.
    ASSERT_NO_FATAL_FAILURE(clickMenuItem(menu, QStringLiteral("Add Worktree…")));
    AddWorktreeController* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = window->findChild<AddWorktreeController*>()) && sheet->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->branchesPopUpButton; }));
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_Down);
    QTest::keyClick(sheet->branchesPopUpButton, Qt::Key_Tab);
    QLineEdit* field = sheet->pathTextField;
    field->setFocus();
    // Selects the proposed path, so that the typed one replaces it instead of being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "~/wt topic");
    // A blank in the middle of the path is fine; it is blanks at the ends that the sheet refuses.
    ASSERT_TRUE(sheet->submitButton->isEnabled());
    QPointer<AddWorktreeController> shown(sheet);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !shown || !shown->isVisible(); }));
    // The porcelain form prints each path on a line of its own after "worktree ", which lets the
    // full path with its blank be compared exactly.
    const auto listed = repo.lines({"worktree", "list", "--porcelain"});
    EXPECT_NE(std::find(listed.begin(), listed.end(), "worktree " + home.file("wt topic")), listed.end());
    EXPECT_FALSE(std::filesystem::exists(parent.file("~")));
    EXPECT_EQ(TestRepo::at(home.file("wt topic")).lines({"rev-parse", "--abbrev-ref", "HEAD"}).front(), "topic");
}

TEST_F(WorktreeSheetsTest, AddSubmoduleRefusesFoldersGitWouldMisreadAndShowsGitsOwnMessage)
{
    TempDir served;
    TestRepo library = TestRepo::at(served.path());
    library.git({"init", "-q", "-b", "main"});
    library.commit("library", {{"lib.txt", "lib\n"}});
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const QString url = qs("file://" + served.path());
    auto* sheet = new AddSubmoduleController(moduleOf(repo));
    const auto outcome = submit(sheet, [&] {
        sheet->repositoryUrlTextField->setText(url);
        // Each entry pairs a folder with the message it must bring: one climbs out of the
        // repository, one is an absolute path elsewhere, and one starts with a dash, as git's
        // options do.
        const std::pair<QString, QString> refused[] = {
            {"../outside", "The folder '../outside' is not inside the repository"},
            {qs(served.path()), "The folder '" + qs(served.path()) + "' is not inside the repository"},
            {"-evil", "The folder '-evil' starts with '-'"},
        };
        for (const auto& [folder, message] : refused) {
            // Clearing before typing also keeps the previous folder's text out of the next case.
            sheet->folderPathTextField->clear();
            QTest::keyClicks(sheet->folderPathTextField, folder);
            EXPECT_FALSE(sheet->submitButton->isEnabled()) << folder.toStdString();
            EXPECT_EQ(sheet->statusLabel->text(), message);
        }
        // Below the top git reads it as the path it is.
        sheet->folderPathTextField->clear();
        QTest::keyClicks(sheet->folderPathTextField, QStringLiteral("libs/-x"));
        EXPECT_TRUE(waitFor([&] { return sheet->submitButton->isEnabled(); }));
        EXPECT_TRUE(sheet->statusLabel->isHidden()) << sheet->statusLabel->text().toStdString();
        // Taken by a tracked file: the index is asked off the GUI thread, as git asks it.
        sheet->folderPathTextField->setText("a.txt");
        // The answer comes from a background check, so the message is waited for. The button is
        // looked at only afterwards, when the check has had its effect.
        EXPECT_TRUE(waitFor([&] { return sheet->statusLabel->text() == "'a.txt' already exists in the index"; }))
            << sheet->statusLabel->text().toStdString();
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        sheet->cancelButton->click();
    });
    // The lambda ended the sheet with Cancel, so a cancel result is expected and the repository
    // must have gained nothing.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind(), KrelSheetResult::Kind::cancel);
    EXPECT_TRUE(repo.lines({"status", "--porcelain"}).empty());
}

TEST_F(WorktreeSheetsTest, AddSubmoduleFromDaemon)
{
    TempDir served;
    TestRepo library = TestRepo::at(served.path());
    // The bare repository lies one level below the served folder, so the daemon offers it as
    // lib.git.
    library.git({"init", "-q", "--bare", "lib.git"});
    TestRepo work;
    work.commit("library", {{"lib.txt", "lib\n"}});
    // A bare repository has no work tree to commit in, so its content is made in another
    // repository and pushed.
    work.git({"push", "-q", served.file("lib.git"), "main"});
    GitDaemon daemon(served.path());
    const QString url = qs(daemon.url("lib.git"));

    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // Set before the sheet is built, because it takes its first URL from the clipboard. The folder
    // is derived from the URL's last part without ".git", so lib.git gives "lib".
    QApplication::clipboard()->setText(url);
    auto* sheet = new AddSubmoduleController(moduleOf(repo));
    EXPECT_EQ(sheet->repositoryUrlTextField->text(), url);
    EXPECT_EQ(sheet->folderPathTextField->text(), "lib");
    const struct {
        QString url;
        QString folder;
        bool valid;
        QString hint;
    } cases[] = {
        {"", "lib", false, "/lib"},
        {"-uupload-pack=touch", "x", false, "/x"},
        {url, "libs/json", true, "/libs/json"},
    };
    // The order counts: the last case is the valid one, and its folder libs/json stays in the
    // field for the submit below.
    for (const auto& c : cases) {
        sheet->repositoryUrlTextField->setText(c.url);
        sheet->folderPathTextField->setText(c.folder);
        EXPECT_EQ(sheet->submitButton->isEnabled(), c.valid) << c.url.toStdString();
        EXPECT_EQ(sheet->finalPathHintTextField->text(), c.hint);
    }
    // The blanks around the URL have to be gone by the time git gets it; the logged command
    // further down shows that they are.
    expectSuccess(submit(sheet, [&] { sheet->repositoryUrlTextField->setText(" " + url + " "); }));
    // git names a submodule after its path unless told otherwise, which is why the key contains
    // libs/json.
    EXPECT_EQ(repo.lines({"config", "-f", ".gitmodules", "--get", "submodule.libs/json.path"}).front(), "libs/json");
    EXPECT_EQ(TestRepo::at(repo.file("libs/json")).lines({"log", "--format=%s"}).front(), "library");
    const auto job = loggedJob("Add Submodule");
    ASSERT_TRUE(job);
    // The trimmed texts, after the end of the options.
    EXPECT_NE(job->monitor()->output().indexOf("$ git --literal-pathspecs -c protocol.file.allow=always submodule add --force --progress -- " + url + " libs/json\n"), -1)
        << job->monitor()->output().toStdString();
    // Adding takes a second command, which also fetches the submodules inside the new one.
    EXPECT_NE(job->monitor()->output().indexOf("submodule update --init --recursive -- libs/json"), -1);
}

TEST_F(WorktreeSheetsTest, AddSubmoduleFromALocalBareRepository)
{
    // git's own default for local submodule clones, without the tests' setting that allows them.
    TempDir home;
    const std::string config = home.file(".gitconfig");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a git process reads it.
    std::ofstream(config) << "[init]\n\tdefaultBranch = main\n";
    // Copied before the variable is overwritten, and put back by the guard below however the test
    // ends.
    const std::string testsConfig = std::getenv("GIT_CONFIG_GLOBAL");
    setenv("GIT_CONFIG_GLOBAL", config.c_str(), 1);
    const auto restore = qScopeGuard([&] { setenv("GIT_CONFIG_GLOBAL", testsConfig.c_str(), 1); });
    TempDir served;
    TestRepo library = TestRepo::at(served.path());
    library.git({"init", "-q", "--bare", "-b", "main", "lib.git"});
    TestRepo work;
    work.commit("library", {{"lib.txt", "lib\n"}});
    work.git({"push", "-q", served.file("lib.git"), "main"});
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    // A URL left there by another test would be filled in by the sheet, and the keys typed below
    // would be added to it.
    QApplication::clipboard()->clear();

    auto* sheet = new AddSubmoduleController(moduleOf(repo));
    expectSuccess(submit(sheet, [&] {
        // Typed key by key, so the folder has to follow the URL while it grows and settle on "lib"
        // at the end.
        QTest::keyClicks(sheet->repositoryUrlTextField, qs(served.file("lib.git")));
        EXPECT_EQ(sheet->folderPathTextField->text(), "lib");
    }));
    // The local path is recorded as it was typed, not turned into a file URL.
    EXPECT_EQ(repo.lines({"config", "-f", ".gitmodules", "--get", "submodule.lib.url"}).front(), served.file("lib.git"));
    EXPECT_EQ(TestRepo::at(repo.file("lib")).lines({"log", "--format=%s"}).front(), "library");
}

// The sheet's Cancel stops a stuck add: the modal sheet leaves no other way to it.
TEST_F(WorktreeSheetsTest, CancelledSubmoduleAddUpdatesNothing)
{
    // A server that takes the connection and never answers holds the add until it is cancelled.
    QTcpServer silent;
    // Without a port argument the system picks a free one, which the URL below reads back through
    // serverPort.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    QApplication::clipboard()->clear();
    auto* sheet = new AddSubmoduleController(moduleOf(repo));
    // Shared with the slot by value, so the slot can still write to it if the sheet ends after the
    // test has returned early. The result is copied out, as the sheet may be gone when it is read.
    const auto ended = std::make_shared<std::optional<KrelSheetResult>>();
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [ended](KrelSheetController* s) { *ended = s->result; });
    // Shown directly instead of through submit, because the test has to act between pressing the
    // button and the end of the sheet.
    sheet->showSheet(tab);
    sheet->repositoryUrlTextField->setText(QStringLiteral("http://127.0.0.1:%1/lib.git").arg(silent.serverPort()));
    sheet->folderPathTextField->setText(QStringLiteral("lib"));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    std::shared_ptr<Job> job;
    // A logged job alone does not mean that git has got far enough. With a connection pending as
    // well, the add is known to be waiting for the server when it is cancelled.
    ASSERT_TRUE(waitFor([&] {
        job = loggedJob("Add Submodule");
        return job && silent.hasPendingConnections();
    }));
    // The fields are locked while the add runs, but Cancel must still take a click.
    EXPECT_FALSE(sheet->repositoryUrlTextField->isEnabled());
    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return ended->has_value(); }));
    EXPECT_EQ((*ended)->kind(), KrelSheetResult::Kind::cancel);
    EXPECT_TRUE(job->monitor()->isCanceled());
    // Cancelling has to end the whole job: the update that normally follows the add must not
    // start.
    EXPECT_EQ(job->monitor()->output().indexOf("submodule update"), -1) << job->monitor()->output().toStdString();
    // git took back its half-made clone.
    EXPECT_TRUE(repo.lines({"status", "--porcelain", "--ignored"}).empty());
    // git keeps a submodule's own repository under .git/modules, where status does not look, so
    // leftovers there need a check of their own.
    EXPECT_FALSE(std::filesystem::exists(repo.file(".git/modules/lib")));
}

} // namespace
} // namespace krel::test
