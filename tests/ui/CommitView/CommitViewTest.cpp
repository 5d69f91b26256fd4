#include "CommitView/CommitController.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/ChangedFileStatusDelegate.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/File/DiffPopUpWindowController.h"
#include "Diff/File/SubmoduleDiffView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "Jobs/Job.h"
#include "Jobs/WorkerPool.h"
#include "Window/KrelWindowController.h"
#include "Sheets/ErrorWindowController.h"
#include "Sidebar/Items/SidebarItem.h"
#include "Sidebar/Items/SubmoduleSidebarItem.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "platform/UserDefaults.h"
#include "Window/MainWindow.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/Views/FallbackView.h"
#include "git/Support/GitIs.h"
#include "support/StubPrograms.h"
#include "support/SubmoduledRepo.h"
#include "support/ThrowawayGpgKey.h"
#include "ui/AccessibleActions.h"
#include "ui/ChosenGit.h"
#include "ui/CommitView/MessagePaste.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/HeldDraftSaves.h"
#include "ui/PopupMenus.h"
#include "ui/TabWalk.h"

#include <QAction>
#include <QCheckBox>
#include <QRegularExpression>
#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QAbstractButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>

namespace krel::test {
namespace {

QStringList stagedPathsOf(CommitController* view)
{
    QStringList paths;
    for (const ChangedFile& file :
         view->stageFileViewController()->stagedFileListView()->fileListController().dataSource().changedFiles())
        paths.append(file.path());
    paths.sort();
    return paths;
}

class CommitViewTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        giveTabsCommitView();
    }

    CommitController* commitViewOf(RepositoryController* controller)
    {
        controller->showCommitView(false);
        EXPECT_TRUE(waitForRefresh(controller));
        auto* view = qobject_cast<CommitController*>(controller->commitView());
        EXPECT_TRUE(view);
        return view;
    }

    static bool waitForCommit(CommitController* view)
    {
        return waitFor([view] { return !view->committingInProgress(); });
    }

    static bool activateWindowOf(QWidget* view)
    {
        QWidget* window = view->window();
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // Opens the repository's commit view, selects an unstaged path and waits until the diff pane
    // shows a placeholder with a text; none when it does not.
    FallbackView* placeholderOfUnstaged(TestRepo& repo, const QString& path)
    {
        RepositoryController* controller = openTab(repo);
        CommitController* view = controller ? commitViewOf(controller) : nullptr;
        if (!view)
            return nullptr;
        activateWindowOf(view);
        FileListView* unstaged = view->stageFileViewController()->unstagedFileListView();
        FallbackView* placeholder = nullptr;
        const bool shown = waitFor([&] {
            unstaged->fileListController().select(path);
            placeholder = view->commitDiffView()->findChild<FallbackView*>();
            return placeholder && placeholder->isVisible() && !placeholder->subtitleLabel()->text().isEmpty();
        });
        return shown ? placeholder : nullptr;
    }

    // Selects `path` in `list` until the diff pane shows the submodule page and `ready` holds for
    // it; none when that never comes.
    static SubmoduleDiffView* submodulePageOf(CommitController* view, FileListView* list, const QString& path,
                                              const std::function<bool(SubmoduleDiffView*)>& ready)
    {
        SubmoduleDiffView* page = nullptr;
        const bool shown = waitFor([&] {
            list->fileListController().select(path);
            page = view->commitDiffView()->findChild<SubmoduleDiffView*>();
            return page && page->isVisible() && ready(page);
        });
        return shown ? page : nullptr;
    }

    // "a.txt" committed, then changed and staged, with `script` as its pre-commit hook.
    static void stageBehindHook(TestRepo& repo, const std::string& script)
    {
        repo.commitFile("a.txt", "one\n", "first");
        repo.write(".git/hooks/pre-commit", script);
        QFile::setPermissions(QString::fromStdString(repo.file(".git/hooks/pre-commit")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        repo.write("a.txt", "two\n");
        repo.git({"add", "a.txt"});
    }

    // `repo` gets the bare "origin" beside it, its main branch tracking origin's; commits are
    // pushed after committing.
    static void pushOnCommitTo(TestRepo& repo, const TempDir& dir)
    {
        runProgram({"git", "init", "-q", "--bare", "-b", "main", dir.file("origin.git")}, dir.path());
        repo.git({"remote", "add", "origin", dir.file("origin.git")});
        repo.git({"push", "-q", "-u", "origin", "main"});
        UserDefaults::standard().set(PreferenceKey::pushAutomacicallyOnCommit, true);
    }

    static std::string remoteMain(const TempDir& dir)
    {
        return runProgram({"git", "rev-parse", "main"}, dir.file("origin.git")).out;
    }

    // Types the message into the fields and presses the commit button, as the user does.
    static void typeAndCommit(CommitController* view, const QString& subject, const QString& description)
    {
        ASSERT_TRUE(activateWindowOf(view));
        QTest::mouseClick(view->messageTextView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(view->messageTextView(), subject);
        QTest::mouseClick(view->messageDescriptionTextView()->viewport(), Qt::LeftButton);
        QTest::keyClicks(view->messageDescriptionTextView(), description);
        ASSERT_TRUE(waitFor([view] { return view->commitButton()->isEnabled(); }));
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    }

    // Closes the repository's tab with its close button, as the user does.
    void closeTab(RepositoryController* controller)
    {
        KrelWindowController* tab = tabOf(controller);
        MainWindow* window = tab->mainWindow();
        QWidget* close = window->tabWidget()->tabBar()->tabButton(window->tabWidget()->indexOf(tab), QTabBar::RightSide);
        ASSERT_TRUE(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // While the commit runs the tab asks first; the user closes it all the same.
        const auto closedOrAnswered = [&] {
            if (manager().managedWindows().empty())
                return true;
            auto* question = tab->findChild<QMessageBox*>(QStringLiteral("closeRunningTabAlert"));
            if (!question || !question->isVisible())
                return false;
            for (QAbstractButton* button : question->buttons())
                if (button->text() == QStringLiteral("Close Tab"))
                    QTest::mouseClick(button, Qt::LeftButton);
            return true;
        };
        ASSERT_TRUE(waitFor(closedOrAnswered));
        ASSERT_TRUE(waitFor([&] { return manager().managedWindows().empty(); }));
    }

    // Types "Plain" as a new commit's message, then ticks Amend and adds " reworded" to HEAD's
    // message; closes the tab with both typed.
    void typePlainAndAmendMessagesAndClose(TestRepo& repo, const QString& headMessage)
    {
        RepositoryController* controller = openTab(repo);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        ASSERT_TRUE(activateWindowOf(view));
        CommitHeaderTextView* subject = view->messageTextView();
        subject->setFocus();
        QTest::keyClicks(subject, "Plain");
        QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return view->commitMessage() == headMessage; }));
        subject->setFocus();
        QTest::keyClick(subject, Qt::Key_End);
        QTest::keyClicks(subject, " reworded");
        closeTab(controller);
    }

    // Runs the event loop until the message fields' delayed focus handling has run.
    static bool waitForFocusHandling()
    {
        bool done = false;
        // Timers of one interval fire in the order they were started.
        QTimer::singleShot(150, [&done] { done = true; });
        return waitFor([&done] { return done; });
    }

    // Runs the event loop until the worker threads are idle and what they handed to the window
    // has arrived: the reads the view started are in.
    static bool waitForReads()
    {
        if (!waitFor([] { return WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(0)); }))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }
};

// Edit › Find… in the commit view opens the file lists' filter with the keys in its field.
TEST_F(CommitViewTest, FindOpensTheFileListFilter)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.write("notes.md", "new\n");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(activateWindowOf(view));
    StageFileViewController* lists = view->stageFileViewController();
    ASSERT_TRUE(waitFor([&] { return lists->unstagedFileListView()->fileListController().dataSource().filteredChangedFiles().size() == 2; }));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(lists->isFilterPanelOpen());
    QTest::keyClicks(QApplication::focusWidget(), "notes");
    FileListViewController& unstaged = lists->unstagedFileListView()->fileListController();
    ASSERT_TRUE(waitFor([&] { return unstaged.dataSource().filteredChangedFiles().size() == 1; }));
    EXPECT_EQ(unstaged.dataSource().filteredChangedFiles().front().path(), "notes.md");
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M a.txt\n?? notes.md\n");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !lists->isFilterPanelOpen(); }));
    QAction* find = nullptr;
    for (QAction* item : tabOf(controller)->mainWindow()->findChildren<QAction*>())
        if (item->text() == "Find…")
            find = item;
    ASSERT_TRUE(find);
    find->trigger();
    EXPECT_TRUE(lists->isFilterPanelOpen());
}

// Tab goes round the window past the closed filter, before it was ever opened and after Escape
// closed it: its flat field took the keys, and what the user typed went nowhere they could see.
TEST_F(CommitViewTest, TabSkipsTheClosedFileListFilter)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(activateWindowOf(view));
    StageFileViewController* lists = view->stageFileViewController();
    QWidget* unstaged = lists->unstagedFileListView()->fileListController().outlineView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == unstaged; }));
    tabRound(unstaged);

    QTest::keyClick(unstaged, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(lists->isFilterPanelOpen());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == unstaged; }));
    ASSERT_TRUE(waitFor([&] { return !lists->filterTextField()->isVisible(); }));
    tabRound(unstaged);
}

TEST_F(CommitViewTest, CommitWritesSubjectBlankLineDescriptionAndSignOff)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    controller->document()->gitModule()->settings().modify([](RepositorySettings::Values& values) { values.signOff = true; });
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    view->messageTextView()->setString("Subject line");
    view->messageDescriptionTextView()->setPlainText("Body first\nBody second");
    EXPECT_EQ(view->commitMessage(), "Subject line\n\nBody first\nBody second");
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    view->commitButton()->click();
    ASSERT_TRUE(view->commitJob());
    ASSERT_TRUE(waitForCommit(view));
    const std::string committer = repo.git({"log", "-1", "--format=%cn <%ce>"});
    EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}), "Subject line\n\nBody first\nBody second\n\nSigned-off-by: " +
                                                          committer.substr(0, committer.size() - 1) + "\n\n");
    EXPECT_TRUE(view->messageTextView()->string().isEmpty());
    EXPECT_TRUE(view->messageDescriptionTextView()->toPlainText().isEmpty());
}

// The linked worktree's tab is not chosen, yet the branch the commit moved shows there at once.
TEST_F(CommitViewTest, ACommitShowsAtOnceInAnotherTabOfTheRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    TempDir folder;
    const std::string worktree = folder.file("wt");
    repo.git({"worktree", "add", "-q", "-b", "side", worktree});
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    RepositoryController* other = openTab(TestRepo::at(worktree));
    ASSERT_TRUE(other);
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    view->messageTextView()->setString("second");
    view->commitButton()->click();
    ASSERT_TRUE(waitForCommit(view));
    const Sha committed = *Sha::fromString(QString::fromStdString(repo.revParse("main")));
    EXPECT_TRUE(waitFor([&] {
        const RepositoryDataPtr data = other->document()->repositoryData();
        if (!data || !data->references)
            return false;
        for (const ReferencePtr& item : data->references->items())
            if (item->fullReference() == "refs/heads/main")
                return item->sha() == committed;
        return false;
    }));
}

// After a commit or an amend the lists are what git lists: nothing staged, the rest unstaged.
// Without a hook of the commit's the lists follow from what they showed before, and git's status
// is not read again; a hook may change the work tree, so after one it is. An amend's staged list
// showed the amended commit's files, which no longer differ from HEAD.
TEST_F(CommitViewTest, TheListsAfterACommitAgreeWithGitAndAreReadAgainOnlyAfterAHook)
{
    struct Case {
        std::string hook;
        bool amend;
        bool statusRead;
    };
    const std::string hook = "#!/bin/sh\necho hooked > hooked.txt\n";
    for (const Case& each : {Case{"", false, false}, Case{hook, false, true}, Case{"", true, false}, Case{hook, true, true}}) {
        SCOPED_TRACE(each.hook + (each.amend ? " amend" : " commit"));
        TestRepo repo;
        repo.commit("base", {{"a.txt", "one\n"}, {"b.txt", "one\n"}});
        repo.commit("last", {{"c.txt", "one\n"}});
        if (!each.hook.empty()) {
            repo.write(".git/hooks/pre-commit", each.hook);
            QFile::setPermissions(QString::fromStdString(repo.file(".git/hooks/pre-commit")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        repo.write("a.txt", "two\n");
        repo.git({"add", "a.txt"});
        repo.write("b.txt", "two\n");
        repo.write("new.txt", "new\n");
        const TempDir marks;
        const std::string statusRuns = marks.path() + "/status-runs";
        const ChosenGit git("case \" $* \" in *\" status --porcelain\"*) echo \"$*\" >> '" + statusRuns + "';; esac\n");
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        // The window's activation reads the work tree: that comes before the commit.
        ASSERT_TRUE(activateWindowOf(view));
        if (each.amend) {
            QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
            ASSERT_TRUE(waitFor([&] {
                return stagedPathsOf(view) == QStringList{"a.txt", "c.txt"} && view->commitMessage() == "last";
            }));
        }
        ASSERT_TRUE(waitForJobs(controller));
        QFile::remove(QString::fromStdString(statusRuns));

        if (each.amend)
            QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        else
            typeAndCommit(view, "Subject", "");
        ASSERT_TRUE(waitForCommit(view));
        ASSERT_TRUE(waitForJobs(controller));
        ASSERT_TRUE(waitForReads());

        EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), each.amend ? "last\n" : "Subject\n");
        EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), each.amend ? "2\n" : "3\n");
        EXPECT_FALSE(view->amendCheckBox()->isChecked());
        EXPECT_EQ(stagedPathsOf(view).join(u'\n').toStdString(), repo.git({"diff", "--cached", "--name-only"}));
        std::string listed;
        for (const ChangedFile& file : view->stageFileViewController()->unstagedFileListView()->fileListController().dataSource().changedFiles())
            listed += file.path().toStdString() + "\n";
        std::string expected;
        for (const std::string& line : repo.lines({"status", "--porcelain"}))
            expected += line.substr(3) + "\n";
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(view->commitButton()->text(), "Commit");
        EXPECT_FALSE(view->commitButton()->isEnabled());
        EXPECT_EQ(QFile::exists(QString::fromStdString(statusRuns)), each.statusRead);
    }
}

TEST_F(CommitViewTest, CommitIsSignedWithTheRepositoryKey)
{
    ThrowawayGpgKey key;
    if (key.fingerprint().empty())
        GTEST_SKIP() << key.failure();
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    controller->document()->gitModule()->settings().modify(
        [&](RepositorySettings::Values& values) { values.signingKey = QString::fromStdString(key.fingerprint()); });
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    view->setCommitMessage("Signed");
    view->commitButton()->click();
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Signed\n");
    EXPECT_EQ(repo.tryGit({"verify-commit", "HEAD"}).exitCode, 0);
}

TEST_F(CommitViewTest, FailedCommitKeepsTheMessage)
{
    TestRepo repo;
    stageBehindHook(repo, "#!/bin/sh\nexit 1\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->setCommitMessage("Kept\n\nBody");
    view->commitButton()->click();
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "first\n");
    EXPECT_EQ(view->commitMessage(), "Kept\n\nBody");
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File");
}

// "Commit 1 File and Push" committed and left the remote where it was.
TEST_F(CommitViewTest, CommitAndPushSendsTheCommitToTheUpstream)
{
    TempDir dir;
    TestRepo repo = TestRepo::initIn(dir, "work");
    repo.commitFile("a.txt", "one\n", "first");
    pushOnCommitTo(repo, dir);
    repo.write("a.txt", "two\n");
    repo.git({"add", "a.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File and Push");
    typeAndCommit(view, "Pushed", "");
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Pushed\n");
    EXPECT_TRUE(waitFor([&] { return remoteMain(dir) == repo.git({"rev-parse", "HEAD"}); }));
    EXPECT_EQ(remoteMain(dir), repo.git({"rev-parse", "HEAD"}));
}

// Committing past a refusing hook from its error sheet went in, but the message stayed in the
// fields, ready to be committed a second time, and a commit to be pushed was not.
TEST_F(CommitViewTest, SkippingTheRefusingHookCommitsPushesAndLetsGoOfTheMessage)
{
    giveWindowCommands();
    TempDir dir;
    TestRepo repo = TestRepo::initIn(dir, "work");
    stageBehindHook(repo, "#!/bin/sh\necho first complaint\necho >&2 last complaint\nexit 1\n");
    pushOnCommitTo(repo, dir);
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    typeAndCommit(view, "Past the hook", "Body");
    QPointer<ErrorWindowController> sheet;
    ASSERT_TRUE(waitFor([&] { return (sheet = qobject_cast<ErrorWindowController*>(tabOf(controller)->visibleSheet())); }));
    EXPECT_EQ(sheet->errorTextView()->toPlainText(), "first complaint\nlast complaint\n");
    EXPECT_EQ(view->commitMessage(), "Past the hook\n\nBody");
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "a.txt\n");

    ASSERT_TRUE(waitFor([&] { return sheet->firstButton()->isVisible(); }));
    EXPECT_EQ(sheet->firstButton()->text(), "Skip pre-commit hooks and commit");
    QTest::mouseClick(sheet->firstButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}), "Past the hook\n\nBody\n\n");
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
    EXPECT_EQ(view->commitMessage(), "");
    EXPECT_FALSE(view->amendCheckBox()->isChecked());
    EXPECT_TRUE(waitFor([&] { return remoteMain(dir) == repo.git({"rev-parse", "HEAD"}); }));
    EXPECT_EQ(remoteMain(dir), repo.git({"rev-parse", "HEAD"}));
}

// A commit still running when its tab was closed went through, but the reopened tab offered its
// message again, as if nothing had been committed.
TEST_F(CommitViewTest, ACommitFinishingAfterItsTabClosedLeavesNoMessageBehind)
{
    TestRepo repo;
    // Holds the commit until the test lets it go.
    stageBehindHook(repo, "#!/bin/sh\ni=0\nwhile [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    view->messageTextView()->setFocus();
    QTest::keyClicks(view->messageTextView(), "Made while closing");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    const std::shared_ptr<Job> job = view->commitJob();
    ASSERT_TRUE(job);

    closeTab(controller);
    repo.write("go", "");
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }, 30000));
    // The job's end is delivered after it finished; this comes after it.
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    ASSERT_TRUE(waitFor([&] { return delivered; }));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "Made while closing\n");

    CommitController* reopened = commitViewOf(openTab(repo));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->commitMessage().toStdString(), "");
}

// Amending shows the last commit's message; unticking the box brings back the one typed before,
// even after the amend failed or the focus left the fields.
TEST_F(CommitViewTest, UntickingAmendAfterAFailedAmendBringsBackTheTypedMessage)
{
    TestRepo repo;
    stageBehindHook(repo, "#!/bin/sh\nexit 1\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    CommitHeaderTextView* subject = view->messageTextView();
    subject->setFocus();
    QTest::keyClicks(subject, "Typed");
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "first"; }));
    subject->setFocus();
    view->amendCheckBox()->setFocus();
    ASSERT_TRUE(waitForFocusHandling());
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "a.txt\n"); // git refused the amend
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return view->commitMessage() == "Typed"; })) << view->commitMessage().toStdString();
}

// The message typed for an amend was gone once the tab was closed and opened again (as on a
// restart), although a new commit's message was kept.
TEST_F(CommitViewTest, AnAmendsTypedMessageComesBackWithAmendAfterReopening)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    typePlainAndAmendMessagesAndClose(repo, "first");

    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    EXPECT_FALSE(view->amendCheckBox()->isChecked());
    EXPECT_EQ(view->commitMessage(), "Plain");
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "first reworded"; })) << view->commitMessage().toStdString();
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"log", "--format=%B"}), "first reworded\n\n");
}

// Typed for a commit that is no longer HEAD, the message does not come back with Amend.
TEST_F(CommitViewTest, AnAmendMessageTypedForAnotherCommitIsNotOffered)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    typePlainAndAmendMessagesAndClose(repo, "first");
    repo.commitFile("b.txt", "two\n", "second");

    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return view->commitMessage() == "second"; })) << view->commitMessage().toStdString();
}

// HEAD's message arrives from git a while after Amend is ticked. Whatever happened to the fields
// meanwhile, once it is in they show what the box says (or what the user typed), and the amend
// commits that.
TEST_F(CommitViewTest, AmendShowsTheMessageMatchingTheBoxWhenGitAnswersLate)
{
    const struct {
        const char* name;
        QString typedBefore; // in the subject, which the click on the box leaves
        QString typedWhileWaiting;
        bool untickWhileWaiting;
        QString shown;
        const char* commits; // after the commit button
    } cases[] = {
        {"the focus left the empty subject", "", "", false, "first", "1\n"},
        {"typed while git was slow", "Plain", " reworded", false, "Plain reworded", "1\n"},
        {"unticked again", "Plain", "", true, "Plain", "2\n"},
    };
    const std::string realGit = GitRunSettings::current().gitInstance.executablePath().toStdString();
    // Each case on its own, so that one that fails leaves the others to run.
    const auto amendWhileGitIsSlow = [&](const auto& c) {
        TestRepo repo;
        stageBehindHook(repo, "#!/bin/sh\n");
        TempDir flags;
        // Holds the read of HEAD's message until the test lets it go.
        writeScript(flags.file("git"), "case \"$*\" in *'-1 --pretty=%B'*) touch '" + flags.file("held") +
                                           "'; i=0; while [ ! -e '" + flags.file("go") +
                                           "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done;; esac\n"
                                           "exec '" + realGit + "' \"$@\"\n");
        const GitIs slowLog(QString::fromStdString(flags.file("git")));
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view);
        ASSERT_TRUE(activateWindowOf(view));
        CommitHeaderTextView* subject = view->messageTextView();
        QTest::mouseClick(subject->viewport(), Qt::LeftButton);
        QTest::keyClicks(subject, c.typedBefore);
        QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(flags.file("held")); }));
        ASSERT_TRUE(waitForFocusHandling());
        if (!c.typedWhileWaiting.isEmpty()) {
            QTest::mouseClick(subject->viewport(), Qt::LeftButton);
            QTest::keyClick(subject, Qt::Key_End);
            QTest::keyClicks(subject, c.typedWhileWaiting);
        }
        if (c.untickWhileWaiting)
            QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);

        writeFile(flags.file("go"), "");
        ASSERT_TRUE(waitForReads());
        EXPECT_EQ(view->commitMessage().toStdString(), c.shown.toStdString());
        EXPECT_EQ(view->amendCheckBox()->isChecked(), !c.untickWhileWaiting);
        ASSERT_TRUE(view->commitButton()->isEnabled());
        QTest::mouseClick(view->commitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitForCommit(view));
        EXPECT_EQ(repo.git({"log", "-1", "--format=%B"}), c.shown.toStdString() + "\n\n");
        EXPECT_EQ(repo.git({"rev-list", "--count", "HEAD"}), c.commits);
        EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}), "");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        amendWhileGitIsSlow(c);
    }
}

TEST_F(CommitViewTest, MessageSplitsIntoSubjectAndDescription)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    const std::tuple<QString, QString, QString> cases[] = {
        {"Subject\n\nBody\n", "Subject", "Body"},
        {"\n\nLine", "", "Line"},
        {"Only\n\n", "Only", ""},
    };
    for (const auto& [message, subject, description] : cases) {
        view->setCommitMessage(message);
        EXPECT_EQ(view->messageTextView()->string(), subject);
        EXPECT_EQ(view->messageDescriptionTextView()->toPlainText(), description);
    }
    view->setCommitMessage("Alone");
    EXPECT_EQ(view->commitMessage(), "Alone");
}

TEST_F(CommitViewTest, MessageFieldsMoveTheFocusAndSplitAPastedMessage)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    CommitHeaderTextView* subject = view->messageTextView();
    CommitDescriptionTextView* description = view->messageDescriptionTextView();
    subject->setFocus();
    QTest::keyClicks(subject, "Subject");
    QTest::keyClick(subject, Qt::Key_Return);
    EXPECT_TRUE(description->hasFocus());
    QTest::keyClick(description, Qt::Key_Backspace);
    EXPECT_TRUE(subject->hasFocus());
    EXPECT_EQ(view->commitMessage(), "Subject");

    expectPasteFillsBothFieldsOnlyWhenEmpty(subject, description,
                                            [view](const QString& message) { view->setCommitMessage(message); });
}

TEST_F(CommitViewTest, FocusInsertsTheTemplateAndLeavingUntouchedRemovesIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    repo.write("template.txt", "Template subject\n\nTemplate body\n");
    repo.git({"config", "commit.template", "template.txt"});
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    CommitHeaderTextView* subject = view->messageTextView();
    const QString filled = "Template subject\n\nTemplate body";
    // Nothing is staged: the commit button is disabled and takes no focus, the amend box does.

    subject->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == filled; }));
    // Moving between the two fields keeps it.
    QTest::keyClick(subject, Qt::Key_Return);
    ASSERT_TRUE(waitForFocusHandling());
    EXPECT_EQ(view->commitMessage(), filled);
    view->amendCheckBox()->setFocus();
    EXPECT_TRUE(waitFor([&] { return view->commitMessage().isEmpty(); }));

    subject->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == filled; }));
    subject->moveCursor(QTextCursor::EndOfLine);
    QTest::keyClicks(subject, " edited");
    view->amendCheckBox()->setFocus();
    const QString edited = "Template subject edited\n\nTemplate body";
    EXPECT_TRUE(waitFor([&] { return controller->document()->gitModule()->settings().values().draftMessage == edited; }));
    ASSERT_TRUE(waitForFocusHandling());
    EXPECT_EQ(view->commitMessage(), edited);
}

// The draft as the repository's settings file holds it.
QString savedDraft(const TestRepo& repo)
{
    QFile file(QString::fromStdString(repo.file(".git/krel-settings")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("draftMessage").toString();
}

// Each time the keys leave the message its draft is saved, off the GUI thread: the file ends with
// the last one typed, never an earlier save landing after it.
TEST_F(CommitViewTest, DraftSavesLandInTheOrderTypedWithoutTheGuiThreadWaiting)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    CommitHeaderTextView* subject = view->messageTextView();
    QString typed;
    for (const QString word : {"one", " two", " three", " four", " five"}) {
        subject->setFocus();
        QTest::keyClick(subject, Qt::Key_End);
        QTest::keyClicks(subject, word);
        typed += word;
        view->amendCheckBox()->setFocus();
    }
    EXPECT_TRUE(waitFor([&] { return savedDraft(repo) == typed; })) << savedDraft(repo).toStdString();
    ASSERT_TRUE(waitForReads());
    EXPECT_EQ(savedDraft(repo), typed);
}

// A tab opened again while the disk still writes what was typed in the closed one reads its
// settings without the GUI thread waiting for that save: its View menu opens at once, it shows
// the message typed there, and the late save leaves what the new tab changed meanwhile.
TEST_F(CommitViewTest, ATabOpenedWhileItsDraftIsStillBeingSavedNeitherWaitsForItNorLosesIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    HeldDraftSaves saves;
    view->messageTextView()->setFocus();
    QTest::keyClicks(view->messageTextView(), QStringLiteral("Typed in the closed tab"));
    view->amendCheckBox()->setFocus();
    manager().closeAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::optional<WindowManager::OpenResult> opened;
    manager().openRepository(QString::fromStdString(repo.path()), nullptr,
                             [&](const WindowManager::OpenResult& result) { opened = result; });
    ASSERT_TRUE(waitFor([&] { return opened.has_value(); }));
    ASSERT_TRUE(opened->ok());
    KrelWindowController* tab = opened->value();
    auto* viewMenu = tab->mainWindow()->menuBar()->findChild<QMenu*>(QStringLiteral("viewMenu"));
    ASSERT_TRUE(viewMenu);
    const auto openViewMenu = [viewMenu] {
        emit viewMenu->aboutToShow();
        viewMenu->popup(QPoint(0, 0));
    };
    EXPECT_TRUE(popupItemEnabled(openViewMenu, QStringLiteral("Hide Tags")).has_value());
    RepositoryController* reopened = tab->repositoryController();
    ASSERT_TRUE(waitForRefresh(reopened));
    clickMenuItem(viewMenu, QStringLiteral("Hide Tags"));
    EXPECT_TRUE(saves.holding()) << "the tab waited for the save";
    saves.release();

    CommitController* shown = commitViewOf(reopened);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(waitFor([&] { return shown->commitMessage() == "Typed in the closed tab"; }))
        << shown->commitMessage().toStdString();
    EXPECT_TRUE(waitFor([&] { return savedDraft(repo) == "Typed in the closed tab"; })) << savedDraft(repo).toStdString();
    ASSERT_TRUE(waitForReads());
    QFile file(QString::fromStdString(repo.file(".git/krel-settings")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(file.readAll()).object().value("hideTags").toBool());
}

TEST_F(CommitViewTest, DescriptionGrowsWithItsTextUpToTheStateLimit)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    CommitDescriptionTextView* description = view->messageDescriptionTextView();
    const int line = description->fontMetrics().lineSpacing();
    const int oneLine = view->descriptionHeight();
    view->setCommitMessage("Subject\n\nOne\nTwo\nThree");
    EXPECT_GE(view->descriptionHeight(), oneLine + 2 * line);
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many.append(QString::number(i));
    view->setCommitMessage("Subject\n\n" + many.join('\n'));
    const int cap = view->maximumDescriptionLines() * line + 7 + 2 * description->frameWidth();
    EXPECT_EQ(view->maximumDescriptionLines(), 17);
    EXPECT_EQ(view->descriptionHeight(), cap);
    EXPECT_TRUE(waitFor([&] { return description->height() == cap; }));
    view->setCommitMessage("Subject");
    EXPECT_EQ(view->descriptionHeight(), oneLine);
}

// A page of text pasted into the subject scrolls within a few lines: the diff above keeps its room.
TEST_F(CommitViewTest, AHugeSubjectLeavesTheDiffItsRoom)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    CommitHeaderTextView* subject = view->messageTextView();
    QWidget* diff = view->commitDiffView();
    ASSERT_TRUE(waitFor([&] { return diff->height() > 0; }));
    const int before = diff->height();
    const int line = subject->fontMetrics().lineSpacing();
    subject->setFocus();
    QApplication::clipboard()->setText(QString(10000, u'x').replace(QRegularExpression(QStringLiteral("x{9}")), QStringLiteral("xxxxxxxx ")));
    QTest::keyClick(subject, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(subject->string().size(), 10000);
    EXPECT_TRUE(waitFor([&] { return subject->height() > 2 * line; }));
    QCoreApplication::processEvents();
    EXPECT_LE(subject->height(), 5 * line) << subject->height();
    EXPECT_GE(diff->height(), before - 4 * line) << before << " → " << diff->height();
}

// Waits until the unstaged list shows `rows` files, then clicks the first, as a user picks it.
bool clickFirstUnstagedFile(CommitController* view, int rows)
{
    ChangedFileOutlineView* list =
        view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    if (!waitFor([&] { return list->model()->rowCount() == rows; }))
        return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    return true;
}

// The page the diff shows for the one unstaged file, clicked, once it holds a text; none without.
FallbackView* pageOfTheOneUnstagedFile(CommitController* view)
{
    if (!clickFirstUnstagedFile(view, 1))
        return nullptr;
    FallbackView* placeholder = nullptr;
    const bool shown = waitFor([&] {
        placeholder = view->commitDiffView()->findChild<FallbackView*>();
        return placeholder && placeholder->isVisible() && !placeholder->subtitleLabel()->text().isEmpty();
    });
    return shown ? placeholder : nullptr;
}

TEST_F(CommitViewTest, AmendListsTheLastCommitsFilesWithTheStagedOnes)
{
    const struct {
        const char* name;
        std::function<void(TestRepo&)> make;
        QStringList amended;
    } cases[] = {
        {"second commit",
         [](TestRepo& repo) {
             repo.commitFile("a.txt", "one\n", "first");
             repo.commitFile("b.txt", "b\n", "second");
         },
         {"b.txt", "c.txt"}},
        // HEAD has no parent: compared with the empty tree.
        {"first commit", [](TestRepo& repo) { repo.commitFile("a.txt", "one\n", "first"); }, {"a.txt", "c.txt"}},
    };
    for (const auto& c : cases) {
        TestRepo repo;
        c.make(repo);
        repo.write("c.txt", "c\n");
        repo.git({"add", "c.txt"});
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(stagedPathsOf(view), QStringList{"c.txt"}) << c.name;
        ASSERT_TRUE(doAccessibleAction(view->amendCheckBox())) << c.name; // as a screen reader ticks it
        EXPECT_TRUE(waitFor([&] { return stagedPathsOf(view) == c.amended; }))
            << c.name << stagedPathsOf(view).join(",").toStdString();
        // The first file was not changed since HEAD: only the amended comparison has a diff for it.
        FileListView* staged = view->stageFileViewController()->stagedFileListView();
        staged->fileListController().select(c.amended.front());
        EXPECT_TRUE(waitFor([&] {
            const auto& content = view->commitDiffView()->content();
            if (!content || !content->ok())
                return false;
            const auto parsed = std::dynamic_pointer_cast<const ParsedDiffContent>(content->value());
            return parsed && parsed->diff() && parsed->diff()->lines.size() == 1;
        })) << c.name;
        view->amendCheckBox()->click();
        EXPECT_TRUE(waitFor([&] { return stagedPathsOf(view) == QStringList{"c.txt"}; })) << c.name;
    }
}

// A submodule that moved on shows whole, its Update button too; its uncommitted files count
// changed and untracked ones alike.
TEST_F(CommitViewTest, AMovedSubmodulesPaneShowsItsUpdateButtonAndCountsEveryUncommittedFile)
{
    SubmoduledRepo fixture("lib");
    fixture.moveSubmodule(3);
    TestRepo& repo = fixture.repo;
    TestRepo sub = TestRepo::at(repo.file("lib"));
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    activateWindowOf(view);
    FileListView* unstaged = view->stageFileViewController()->unstagedFileListView();
    SubmoduleDiffView* pane = submodulePageOf(view, unstaged, "lib", [](SubmoduleDiffView* page) { return page->content() != nullptr; });
    ASSERT_TRUE(pane);
    QPushButton* update = pane->updateSubmoduleButton();
    ASSERT_TRUE(waitFor([&] { return update->isVisible(); }));
    EXPECT_EQ(update->visibleRegion().boundingRect(), update->rect());

    sub.write("lib.txt", "changed\n");
    sub.write("new.txt", "untracked\n");
    controller->refreshAll(true);
    pane = submodulePageOf(view, unstaged, "lib", [](SubmoduleDiffView* page) { return page->uncommittedChangesLabel()->isVisible(); });
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->uncommittedChangesLabel()->text(), "2 uncommitted files");
    EXPECT_TRUE(pane->updateSubmoduleButton()->isHidden());
}

// git has no diff for a submodule whose only news is an untracked file, and does not mark a moved
// one "-dirty" for it: the pane names the files either way.
TEST_F(CommitViewTest, ASubmoduleWithOnlyUntrackedFilesNamesThemInItsPane)
{
    struct Case {
        int moves;
        const char* title;
    };
    for (const Case& c : {Case{0, "Submodule 'lib' has untracked files"}, Case{2, "Submodule 'lib' changed"}}) {
        SubmoduledRepo fixture("lib");
        if (c.moves > 0)
            fixture.moveSubmodule(c.moves);
        TestRepo& repo = fixture.repo;
        TestRepo sub = TestRepo::at(repo.file("lib"));
        sub.write("new.txt", "untracked\n");
        ASSERT_EQ(sub.git({"status", "--porcelain"}), "?? new.txt\n") << c.title;
        ASSERT_NE(repo.git({"status", "--porcelain=v2"}).find(c.moves > 0 ? " .M SC.U " : " .M S..U "),
                  std::string::npos)
            << c.title;
        ASSERT_EQ(repo.git({"diff", "--", "lib"}).find("-dirty"), std::string::npos) << c.title;
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        activateWindowOf(view);
        SubmoduleDiffView* pane = submodulePageOf(view, view->stageFileViewController()->unstagedFileListView(),
                                                  "lib", [](SubmoduleDiffView* page) { return page->uncommittedChangesLabel()->isVisible(); });
        ASSERT_TRUE(pane) << c.title;
        EXPECT_EQ(pane->titleLabel()->text(), c.title);
        EXPECT_EQ(pane->uncommittedChangesLabel()->text(), "1 untracked file") << c.title;
        EXPECT_EQ(pane->uncommittedChangesLabel()->toolTip(), "1 untracked file:\nnew.txt") << c.title;
        EXPECT_TRUE(pane->updateSubmoduleButton()->isHidden()) << c.title;
    }
}

// What a screen reader says of each row of a list or outline, folded rows too.
QStringList spokenRows(const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        rows << index.data(Qt::AccessibleTextRole).toString() << spokenRows(model, index);
    }
    return rows;
}

// git's short status says " M" for any change inside a submodule; its long one tells new files
// alone ("untracked content") apart, and so do the submodule's row and its sidebar entry.
TEST_F(CommitViewTest, ASubmoduleWithOnlyNewFilesSaysSoInItsRowAndTheSidebar)
{
    struct Case {
        const char* change;
        int moves;
        bool editTracked;
    };
    for (const Case& c : {Case{"new files alone", 0, false}, Case{"a tracked file changed", 0, true},
                          Case{"new commits and new files", 1, false}}) {
        SCOPED_TRACE(c.change);
        SubmoduledRepo fixture("lib");
        fixture.moveSubmodule(c.moves);
        TestRepo& repo = fixture.repo;
        TestRepo sub = TestRepo::at(repo.file("lib"));
        sub.write("new.txt", "untracked\n");
        if (c.editTracked)
            sub.write("lib.txt", "changed\n");
        ASSERT_EQ(repo.git({"status", "--porcelain"}), " M lib\n");
        const bool onlyNew = repo.git({"status"}).find("lib (untracked content)\n") != std::string::npos;
        EXPECT_EQ(onlyNew, c.moves == 0 && !c.editTracked);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view);
        const QAbstractItemModel* unstaged =
            view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView()->model();
        const QAbstractItemModel* sidebar = tabOf(controller)->sidebar()->outlineView()->model();
        const QString row = onlyNew ? QStringLiteral("lib, untracked content") : QStringLiteral("lib, modified");
        const QString entry = onlyNew ? QStringLiteral("lib, untracked files") : QStringLiteral("lib, modified");
        EXPECT_TRUE(waitFor([&] { return spokenRows(unstaged).contains(row); })) << spokenRows(unstaged).join(", ").toStdString();
        EXPECT_TRUE(waitFor([&] { return spokenRows(sidebar).contains(entry); })) << spokenRows(sidebar).join(", ").toStdString();
        if (!onlyNew)
            continue;
        // A tracked file changed since: both say so on the next refresh.
        sub.write("lib.txt", "changed\n");
        controller->refreshAll(true);
        EXPECT_TRUE(waitFor([&] { return spokenRows(unstaged).contains(QStringLiteral("lib, modified")); }))
            << spokenRows(unstaged).join(", ").toStdString();
        EXPECT_TRUE(waitFor([&] { return spokenRows(sidebar).contains(QStringLiteral("lib, modified")); }))
            << spokenRows(sidebar).join(", ").toStdString();
    }
}

// A nested repository staged without .gitmodules shows the submodule page, not git's
// "Subproject commit" text.
TEST_F(CommitViewTest, ASubmoduleStagedWithoutGitmodulesShowsItsPage)
{
    SubmoduledRepo fixture("lib");
    TestRepo& repo = fixture.repo;
    repo.git({"rm", "-q", "lib"});
    repo.commit("drop lib");
    repo.git({"clone", "-q", fixture.library.path(), repo.file("lib")});
    repo.git({"add", "lib"});
    ASSERT_NE(repo.git({"diff", "--cached", "--", "lib"}).find("Subproject commit"), std::string::npos);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    activateWindowOf(view);
    SubmoduleDiffView* pane =
        submodulePageOf(view, view->stageFileViewController()->stagedFileListView(), "lib", [](SubmoduleDiffView* page) { return page->content() != nullptr; });
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->titleLabel()->text(), "Submodule 'lib' added");
}

// A commit refreshes the status before the data; the sidebar's rows rebuilt from that data kept
// the changed submodule unmarked until the next refresh.
TEST_F(CommitViewTest, AChangedSubmoduleStaysMarkedInTheSidebarAfterACommit)
{
    SubmoduledRepo fixture("lib");
    fixture.moveSubmodule(1);
    TestRepo& repo = fixture.repo;
    repo.write("a.txt", "changed\n");
    repo.git({"add", "a.txt"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    SidebarController* sidebar = tabOf(controller)->sidebar();
    const auto libMarkedChanged = [&] {
        for (const SidebarItem* top : sidebar->items())
            if (top->title == "Submodules")
                for (const SidebarItemPtr& row : static_cast<const FolderSidebarItem*>(top)->children)
                    return row->title == "lib" && static_cast<const SubmoduleSidebarItem*>(row.get())->changes() ==
                                                              SubmoduleSidebarItem::Changes::modified;
        return false;
    };
    ASSERT_TRUE(waitFor(libMarkedChanged));

    typeAndCommit(view, "Only a", "");
    ASSERT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == "Only a\n"; }));
    ASSERT_TRUE(waitForCommit(view));
    ASSERT_TRUE(waitForRefresh(controller));
    ASSERT_TRUE(waitFor([&] { return sidebar->repositoryData() == controller->document()->repositoryData(); }));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), " M lib\n");
    EXPECT_TRUE(libMarkedChanged());
}

// A submodule whose folder was deleted in a terminal says so and how to get it back.
TEST_F(CommitViewTest, ASubmoduleWithoutItsFolderSaysItIsMissing)
{
    SubmoduledRepo fixture("my lib");
    TestRepo& repo = fixture.repo;
    std::filesystem::remove_all(repo.file("my lib"));
    ASSERT_TRUE(repo.lines({"diff", "--submodule"}).front().ends_with("(submodule deleted)"));
    FallbackView* placeholder = placeholderOfUnstaged(repo, "my lib");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->subtitleLabel()->text(),
              "The folder of submodule 'my lib' is missing or empty. Update the submodule to check out its recorded commit.");
    ASSERT_EQ(placeholder->button()->text(), "Update Submodule");
    const auto allowed = allowLocalSubmoduleClones();
    QTest::mouseClick(placeholder->button(), Qt::LeftButton);
    // git's status is clean already while the clone still fills the folder: wait for its end.
    const std::string recorded = fixture.library.revParse("HEAD");
    EXPECT_TRUE(waitFor([&] {
        return std::filesystem::exists(repo.file("my lib/.git")) && repo.git({"status", "--porcelain"}).empty() &&
               TestRepo::at(repo.file("my lib")).revParse("HEAD") == recorded;
    }));
}

// The superproject records a commit of the library that the submodule has not fetched yet: the
// page that says so updates the submodule, which fetches and checks it out.
TEST_F(CommitViewTest, ASubmoduleLackingAnUnfetchedCommitIsUpdatedFromItsPage)
{
    SubmoduledRepo fixture("my lib");
    TestRepo& repo = fixture.repo;
    const std::string recorded = fixture.recordUnfetchedCommit();
    const auto diff = repo.lines({"diff", "--submodule"});
    ASSERT_FALSE(diff.empty());
    ASSERT_TRUE(diff.front().ends_with("(commits not present)")) << diff.front();
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view && activateWindowOf(view));
    FallbackView* placeholder = pageOfTheOneUnstagedFile(view);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->subtitleLabel()->text().toStdString(),
              "Submodule 'my lib' does not have the commit " + recorded.substr(0, 7)
                  + " recorded here. Update the submodule to fetch it.");
    ASSERT_EQ(placeholder->button()->text(), "Update Submodule");
    const auto allowed = allowLocalSubmoduleClones();
    QTest::mouseClick(placeholder->button(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return TestRepo::at(repo.file("my lib")).revParse("HEAD") == recorded; }));
    EXPECT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain"}).empty(); }));
}

// The recorded commit was never fetched into the submodule (git's "commits not present"): the pane
// names it and how to get it, not the commit walk's internal failure.
TEST_F(CommitViewTest, ASubmoduleLackingItsRecordedCommitNamesIt)
{
    SubmoduledRepo fixture("my lib");
    TestRepo& repo = fixture.repo;
    fixture.moveSubmodule(1);
    repo.commit("record a commit the submodule will lose", {});
    TestRepo submodule = TestRepo::at(repo.file("my lib"));
    const std::string lost = submodule.lines({"rev-parse", "--short=7", "HEAD"}).front();
    submodule.git({"reset", "-q", "--hard", "HEAD~1"});
    submodule.git({"reflog", "expire", "--expire=now", "--all"});
    submodule.git({"gc", "-q", "--prune=now"});
    ASSERT_TRUE(repo.lines({"diff", "--submodule"}).front().ends_with("(commits not present)"));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view && activateWindowOf(view));
    FallbackView* placeholder = pageOfTheOneUnstagedFile(view);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->subtitleLabel()->text().toStdString(),
              "Submodule 'my lib' does not have the commit " + lost
                  + " recorded here. Update the submodule to fetch it.");
}

// A repository made inside the work tree is one untracked folder to git: it says what it is
// rather than git's complaint about a file it cannot find.
TEST_F(CommitViewTest, ARepositoryInsideTheWorkTreeSaysWhatItIs)
{
    TestRepo repo;
    repo.commit("first\n", {{"a.txt", "a\n"}});
    std::filesystem::create_directories(repo.file("deps/inner one"));
    TestRepo inner = TestRepo::at(repo.file("deps/inner one"));
    inner.git({"init", "-q", "-b", "main"});
    inner.commit("inner\n", {{"i.txt", "i\n"}});
    ASSERT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), "?? \"deps/inner one/\"\n");
    FallbackView* placeholder = placeholderOfUnstaged(repo, "deps/inner one/");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->subtitleLabel()->text(), "'deps/inner one' is a git repository of its own: its files are "
                                                    "not part of this one until it is added as a submodule.");
    // Wrapped, not cut off at the pane's edge.
    EXPECT_LE(placeholder->subtitleLabel()->minimumSizeHint().width(), placeholder->width());
}

// main and other diverge on a.txt; other has a second commit that adds b.txt.
void makeDivergedBranches(TestRepo& repo)
{
    repo.commitFile("a.txt", "base\n", "base");
    repo.branch("other");
    repo.commitFile("a.txt", "main\n", "main change");
    repo.checkout("other");
    repo.commitFile("a.txt", "other\n", "other change");
    repo.commitFile("b.txt", "b\n", "other second");
}

// A cherry-pick of two commits whose first conflicted and was committed: the sequence waits.
void makeCherryPickSequence(TestRepo& repo)
{
    makeDivergedBranches(repo);
    repo.checkout("main");
    repo.tryGit({"cherry-pick", "other~1", "other"});
    repo.write("a.txt", "resolved\n");
    repo.git({"add", "a.txt"});
    repo.git({"-c", "core.editor=true", "commit", "--no-edit"});
}

struct StateCase {
    const char* name;
    std::function<void(TestRepo&)> make;
    QString title;
    bool enabled;
    bool editable;
    bool warning;
};

TEST_F(CommitViewTest, ButtonFollowsTheRepositoryState)
{
    const auto base = makeDivergedBranches;
    const StateCase cases[] = {
        {"clean", [](TestRepo& repo) { repo.commitFile("a.txt", "x\n", "one"); }, "Commit", false, true, false},
        {"empty repository",
         [](TestRepo& repo) {
             repo.write("a.txt", "x\n");
             repo.git({"add", "a.txt"});
         },
         "Commit 1 File", true, true, false},
        {"merge conflict",
         [&](TestRepo& repo) {
             base(repo);
             repo.checkout("main");
             repo.tryGit({"merge", "other"});
         },
         "Commit 1 File", false, true, false},
        {"rebase conflict",
         [&](TestRepo& repo) {
             base(repo);
             repo.tryGit({"rebase", "main"});
         },
         "Continue Rebase", false, false, false},
        {"rebase edit stop",
         [&](TestRepo& repo) {
             base(repo);
             repo.git({"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-i", "HEAD~1"});
         },
         "Amend Last Commit", true, true, false},
        {"cherry-pick sequence", makeCherryPickSequence,
         "Continue Cherry-Pick", true, false, false},
        {"cherry-pick sequence stopped on a resolved conflict",
         [&](TestRepo& repo) {
             base(repo);
             repo.checkout("main");
             repo.tryGit({"cherry-pick", "other~1", "other"});
             repo.write("a.txt", "resolved\n");
             repo.git({"add", "a.txt"});
         },
         "Continue Cherry-Pick", true, true, false},
        {"am",
         [&](TestRepo& repo) {
             base(repo);
             const std::string patch = repo.git({"format-patch", "-1", "--stdout", "other~1"});
             repo.checkout("main");
             repo.tryGit({"am"}, patch);
         },
         "Continue", true, false, false},
        {"detached HEAD",
         [](TestRepo& repo) {
             repo.commitFile("a.txt", "x\n", "one");
             repo.git({"checkout", "--detach"});
             repo.write("a.txt", "y\n");
             repo.git({"add", "a.txt"});
         },
         "Commit 1 File", true, true, true},
    };
    for (const StateCase& test : cases) {
        TestRepo repo;
        test.make(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller) << test.name;
        CommitController* view = commitViewOf(controller);
        ASSERT_TRUE(view) << test.name;
        if (!view->messageTextView()->isReadOnly() && view->messageTextView()->string().isEmpty())
            view->messageTextView()->setString("Message");
        EXPECT_EQ(view->commitButton()->text(), test.title) << test.name;
        EXPECT_EQ(view->commitButton()->isEnabled(), test.enabled) << test.name;
        EXPECT_EQ(!view->messageTextView()->isReadOnly(), test.editable) << test.name;
        // A picked message would replace fields the state keeps.
        EXPECT_EQ(view->recentMessagesButton()->isEnabled(), test.editable) << test.name;
        EXPECT_EQ(view->warningLabel()->isVisibleTo(view), test.warning) << test.name;
    }
}

TEST_F(CommitViewTest, CherryPickSequenceWithChangesCommitsTheTypedMessage)
{
    TestRepo repo;
    makeCherryPickSequence(repo);
    repo.write("c.txt", "new\n");
    repo.git({"add", "c.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->messageTextView()->isReadOnly());
    view->setCommitMessage("My own message");
    EXPECT_EQ(view->commitButton()->text(), "Commit 1 File");
    ASSERT_TRUE(view->commitButton()->isEnabled());
    view->commitButton()->click();
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), "My own message\n");
}

// Resolved, the stopped pick of a sequence is committed and the rest picked in one step, with the
// message as typed.
TEST_F(CommitViewTest, AResolvedPickOfASequenceGoesOnWithTheRestInOneStep)
{
    TestRepo repo;
    makeDivergedBranches(repo);
    repo.checkout("main");
    repo.tryGit({"cherry-pick", "other~1", "other"});
    repo.write("a.txt", "resolved\n");
    repo.git({"add", "a.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->text() == "Continue Cherry-Pick"; }))
        << view->commitButton()->text().toStdString();
    ASSERT_TRUE(view->commitButton()->isEnabled());
    view->setCommitMessage("other change, resolved");
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(repo.gitDir() + "/sequencer"); }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    EXPECT_TRUE(tabOf(view->repositoryController())->findChildren<ErrorWindowController*>().isEmpty());
    EXPECT_EQ(repo.lines({"log", "-3", "--format=%s"}),
              (std::vector<std::string>{"other second", "other change, resolved", "main change"}));
}

// A merge started while Amend is ticked brings its own message, which is a new commit's: the box
// no longer claims an amend, and the button concludes the merge.
TEST_F(CommitViewTest, AMergeStartedWhileAmendingUnticksTheBox)
{
    TestRepo repo;
    makeDivergedBranches(repo);
    repo.checkout("main");
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    QTest::mouseClick(view->amendCheckBox(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return view->commitMessage() == "main change"; }));

    repo.tryGit({"merge", "other"});
    repo.write("a.txt", "merged\n");
    repo.git({"add", "a.txt"});
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return view->commitMessage().startsWith("Merge branch 'other'"); }))
        << view->commitMessage().toStdString();
    EXPECT_FALSE(view->amendCheckBox()->isChecked());
    ASSERT_TRUE(waitFor([&] { return view->commitButton()->isEnabled(); }));
    QTest::mouseClick(view->commitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForCommit(view));
    EXPECT_EQ(repo.git({"rev-parse", "HEAD^2"}), repo.git({"rev-parse", "other"}));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s", "HEAD^"}), "main change\n");
}

// A rebase stopped on a conflict takes the message fields out of editing; once it is over, what
// the user types is drawn in the text colour, not in the read-only grey.
TEST_F(CommitViewTest, SubjectTypedAfterARebaseStopIsDrawnInTheTextColour)
{
    TestRepo repo;
    repo.commitFile("a.txt", "base\n", "base");
    repo.branch("side");
    repo.commitFile("a.txt", "main\n", "main change");
    repo.checkout("side");
    repo.commitFile("a.txt", "side\n", "side change");
    repo.tryGit({"rebase", "main"});
    RepositoryController* controller = openTab(repo);
    CommitController* view = commitViewOf(controller);
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    CommitHeaderTextView* subject = view->messageTextView();
    ASSERT_TRUE(waitFor([&] { return subject->isReadOnly(); }));
    repo.git({"rebase", "--abort"});
    controller->refreshAll();
    ASSERT_TRUE(waitFor([&] { return !subject->isReadOnly(); }));
    QTest::mouseClick(subject->viewport(), Qt::LeftButton);
    subject->selectAll();
    QTest::keyClicks(subject, "Subject");
    ASSERT_EQ(subject->string(), "Subject");
    // Without the text cursor, which is drawn in the text colour whatever the text's own.
    subject->clearFocus();
    const QImage drawn = subject->viewport()->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
    const int textGray = qGray(view->palette().color(QPalette::Text).rgb());
    EXPECT_LT(std::abs(darkest - textGray), 60) << "darkest " << darkest << ", text " << textGray;
}

// Each kind of change has its own icon ahead of the file's name.
TEST_F(CommitViewTest, FileListsDrawTheStatusIconOfEachChange)
{
    TestRepo repo;
    repo.commit("files", {{"modified.txt", "m\n"}, {"deleted.txt", "d\n"}, {"renamed.txt", "r\n"}});
    repo.mergeConflicting("conflicted.txt", "base\n", "local\n", "remote\n");
    repo.write("modified.txt", "changed\n");
    repo.remove("deleted.txt");
    repo.write("untracked.txt", "u\n");
    repo.git({"mv", "renamed.txt", "moved.txt"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    StageFileViewController* stage = view->stageFileViewController();
    const auto iconOf = [&](const QString& name) {
        for (FileListView* fileList : {stage->unstagedFileListView(), stage->stagedFileListView()}) {
            ChangedFileOutlineView* list = fileList->fileListController().outlineView();
            const QModelIndexList found =
                list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
            if (!found.isEmpty())
                return list->viewport()->grab(ChangedFileStatusDelegate::statusIconRect(list->visualRect(found.first())))
                    .toImage();
        }
        return QImage();
    };
    const QStringList names{"modified.txt", "deleted.txt", "untracked.txt", "moved.txt", "conflicted.txt"};
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(names.begin(), names.end(), [&](const QString& name) { return !iconOf(name).isNull(); });
    }));
    QList<QImage> icons;
    for (const QString& name : names) {
        const QImage icon = iconOf(name);
        EXPECT_NE(icon.pixel(0, 0), icon.pixel(icon.width() / 2, icon.height() / 2)) << name.toStdString() << " has no icon";
        for (qsizetype other = 0; other < icons.size(); ++other)
            EXPECT_NE(icon, icons[other]) << name.toStdString() << " looks like " << names[other].toStdString();
        icons << icon;
    }
}

// The diff header's entire-file toggle reloads the selected file's diff, on and off.
TEST_F(CommitViewTest, EntireFileToggleReloadsTheSelectedFilesDiff)
{
    TestRepo repo;
    std::string lines;
    for (int line = 1; line <= 40; ++line)
        lines += "line " + std::to_string(line) + "\n";
    repo.commitFile("a.txt", lines, "first");
    repo.write("a.txt", "changed\n" + lines.substr(lines.find('\n') + 1));
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    ASSERT_TRUE(clickFirstUnstagedFile(view, 1));
    CommitFileDiffView* diff = view->commitDiffView();
    const auto shown = [diff] {
        const auto& content = diff->content();
        const auto parsed = content && content->ok()
            ? std::dynamic_pointer_cast<const ParsedDiffContent>(content->value()) : nullptr;
        return parsed && parsed->diff() ? UnifiedDiffExporter::exportString(*parsed->diff()) : QString();
    };
    ASSERT_TRUE(waitFor([&] { return shown().contains(" line 2\n"); }));
    QToolButton* toggle = diff->headerController()->showEntireFileToggleButton();
    for (const bool on : {true, false}) {
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return shown().contains(" line 40\n") == on && shown().contains(" line 2\n"); }))
            << on << shown().toStdString();
    }
}

// Space on a file of the lists opens its diff in the pop-up window; the arrows there step through
// the list, and the pop-up shows what the diff pane shows, also when the file leaves the list.
TEST_F(CommitViewTest, SpaceOpensTheDiffPopUpWhichFollowsTheList)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.commitFile("b.txt", "b\n", "second");
    repo.write("a.txt", "a changed\n");
    repo.write("b.txt", "b changed\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    ChangedFileOutlineView* list =
        view->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    ASSERT_TRUE(clickFirstUnstagedFile(view, 2));
    const auto shown = [](const FileDiffView* diff) {
        const auto& content = diff->content();
        const auto parsed = content && content->ok()
            ? std::dynamic_pointer_cast<const ParsedDiffContent>(content->value()) : nullptr;
        return parsed && parsed->diff() ? UnifiedDiffExporter::exportString(*parsed->diff()) : QString();
    };
    QTest::keyClick(list, Qt::Key_Space);
    DiffPopUpWindowController* popUp = nullptr;
    ASSERT_TRUE(waitFor([&] {
        popUp = view->window()->findChild<DiffPopUpWindowController*>();
        return popUp && popUp->isVisible() && shown(popUp->fileDiffView()).contains("+a changed");
    }));
    popUp->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popUp));
    QTest::keyClick(popUp->fileDiffView(), Qt::Key_Down);
    EXPECT_TRUE(waitFor([&] { return shown(view->commitDiffView()).contains("+b changed"); }));
    EXPECT_TRUE(waitFor([&] { return shown(popUp->fileDiffView()).contains("+b changed"); }))
        << shown(popUp->fileDiffView()).toStdString();

    repo.git({"checkout", "--", "b.txt"});
    ASSERT_TRUE(activateWindowOf(view));
    QTest::keyClick(view->window(), Qt::Key_F5);
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 1; }));
    EXPECT_TRUE(waitFor([&] {
        return !shown(view->commitDiffView()).contains("b changed")
               && shown(popUp->fileDiffView()) == shown(view->commitDiffView());
    })) << shown(popUp->fileDiffView()).toStdString();
}

// An added image shows as created: its new side alone, no empty old one beside it.
TEST_F(CommitViewTest, AddedImageShowsOnlyItsNewSide)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(repo.file("pic.png"))));
    repo.git({"add", "pic.png"});
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(activateWindowOf(view));
    ChangedFileOutlineView* list = view->stageFileViewController()->stagedFileListView()->fileListController().outlineView();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 1; }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    BinaryDiffView* binary = nullptr;
    ASSERT_TRUE(waitFor([&] {
        binary = view->commitDiffView()->findChild<BinaryDiffView*>();
        return binary && binary->isVisible() && binary->container(BinaryDiffView::newSide)->isVisible();
    }));
    EXPECT_FALSE(binary->container(BinaryDiffView::oldSide)->isVisible());
}

} // namespace
} // namespace krel::test
