// A day's work by keys alone, as a screen reader user does it: open, read a commit, stage a line,
// commit, branch, merge with one side of a conflict taken in the merger, push, fetch, stash, check out. At
// each step the focused object must say where the keys are, the result is read out, git says what
// happened, and Qt finds no accessible object that is gone.

#include "WindowTestSupport.h"

#include "CommitView/CommitController.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Sheets/ErrorWindowController.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/MergerContentController.h"
#include "Merger/SideBySideMergeController.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Window/WindowActions.h"
#include "platform/PreferenceKey.h"
#include "ui/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPushButton>

namespace krel::test {
namespace {

QtMessageHandler previousHandler = nullptr;
QStringList invalidWarnings;

void catchInvalid(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("Accessible invalid")))
        invalidWarnings << message;
    previousHandler(type, context, message);
}

// What is being read out: the description of the focused control, which a reader reads with it.
QString saidNow()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->accessibleDescription() : QString();
}

// Tab until `reached` holds for the focused widget; false after a round without it.
QStringList tabbedThrough;
bool tabUntil(const std::function<bool(QWidget*)>& reached)
{
    tabbedThrough.clear();
    for (int press = 0; press < 40; ++press) {
        if (QApplication::focusWidget() && reached(QApplication::focusWidget()))
            return true;
        tabbedThrough << focusSays();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return false;
}

template <class Sheet>
Sheet* shown()
{
    Sheet* found = nullptr;
    waitFor([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible())
                found = sheet;
        return found != nullptr;
    });
    return found;
}

class KeyboardDailyLoopTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsCommitView();
        giveTabsConflictView();
        giveWindowCommands();
        giveQuickLaunch();
        giveTabsContextMenus(true);
        UserDefaults::standard().set(PreferenceKey::createBranchSheetCheckout, false);
        invalidWarnings.clear();
        previousHandler = qInstallMessageHandler(catchInvalid);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        giveTabsContextMenus(false);
        WindowTest::TearDown();
    }

    // Presses `key` where the keys are.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

TEST_F(KeyboardDailyLoopTest, ADayOfWorkByKeysAlone)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("base", {{"f.txt", "one\ntwo\nthree\n"}, {"c.txt", "base\n"}});
    repo.branch("topic");
    repo.checkout("topic");
    repo.commit("topic change", {{"c.txt", "topic\n"}});
    repo.checkout("main");
    repo.commit("main change", {{"c.txt", "main\n"}});
    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"push", "-q", "-u", "origin", "main"});
    repo.write("f.txt", "one\nTWO\nTHREE\n");

    // Open: the keys are in the list, on HEAD.
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    RepositoryController* repository = tab->repositoryController();
    ASSERT_TRUE(waitFor([&] { return focusSays().startsWith(QStringLiteral("Commits: main change")); })) << focusSays().toStdString();
    EXPECT_TRUE(focusSays().contains(QStringLiteral("HEAD, current branch main"))) << focusSays().toStdString();

    // Read a commit: Down to it, F6 to its details.
    press(Qt::Key_Down);
    EXPECT_TRUE(focusSays().startsWith(QStringLiteral("Commits: topic change, branch topic"))) << focusSays().toStdString();
    press(Qt::Key_F6);
    EXPECT_TRUE(repository->commitDetailsContainer()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name).isEmpty());

    // Stage a line: the local changes, their diff, Down to the line, Return.
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return focusSays() == QLatin1String("Unstaged: f.txt, modified"); })) << focusSays().toStdString();
    auto* commitView = qobject_cast<CommitController*>(repository->commitView());
    // What was said last: the description of where the keys are, or of the tab when they are elsewhere.
    const auto said = [&] { return saidNow() + u'|' + tab->accessibleDescription(); };
    ASSERT_TRUE(commitView);
    // The diff of the chosen file comes from git: Tab reaches it once it is there.
    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* shown = commitView->commitDiffView()->commitTextDiff();
        return shown && !shown->commitTextViews().empty() && shown->commitTextViews().back()->text().contains(QStringLiteral("TWO"));
    }));
    ASSERT_TRUE(tabUntil([](QWidget* focus) { return focusSays() == QLatin1String("Diff") && focus->isVisible(); }))
        << tabbedThrough.join(" / ").toStdString();
    QAccessibleTextInterface* diff = QAccessible::queryAccessibleInterface(QApplication::focusWidget())->textInterface();
    ASSERT_TRUE(diff);
    const auto chosenLine = [&] {
        int start = 0;
        int end = 0;
        return diff->textAtOffset(diff->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    };
    for (int down = 0; down < 12 && !chosenLine().contains(QStringLiteral("TWO")); ++down)
        press(Qt::Key_Down);
    ASSERT_TRUE(chosenLine().contains(QStringLiteral("TWO"))) << chosenLine().toStdString();
    press(Qt::Key_Return);
    // The lines it replaces stay as they were, before it.
    ASSERT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == "one\ntwo\nthree\nTWO\n"; })) << repo.git({"diff", "--cached"});

    // Commit: the subject, then the commit button.
    ASSERT_TRUE(tabUntil([&](QWidget* focus) { return focus == commitView->messageTextView(); })) << focusSays().toStdString();
    EXPECT_FALSE(focusSays().isEmpty());
    QTest::keyClicks(QApplication::focusWidget(), "walk commit");
    // The button waits for the staged line to show in the staged list.
    ASSERT_TRUE(waitFor([&] { return commitView->commitButton()->isEnabled(); }));
    ASSERT_TRUE(tabUntil([&](QWidget* focus) { return focus == commitView->commitButton(); }))
        << tabbedThrough.join(" / ").toStdString() << (commitView->commitButton()->isEnabled() ? " enabled" : " disabled");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == "walk commit\n"; }));
    EXPECT_TRUE(waitFor([&] { return saidNow() == QLatin1String("Committed: walk commit"); })) << saidNow().toStdString();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->isVisible(); }));
    EXPECT_TRUE(focusSays().startsWith(QStringLiteral("Unstaged"))) << focusSays().toStdString();

    // Branch: the sheet's field takes the name, Return creates it.
    press(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    auto* branchSheet = shown<CreateBranchWindowController>();
    ASSERT_TRUE(branchSheet);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == branchSheet->branchNameTextField.data(); }));
    EXPECT_FALSE(focusSays().isEmpty());
    QTest::keyClicks(QApplication::focusWidget(), "walk-branch");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"branch", "--list", "walk-branch"}) != ""; }));

    // Merge: Quick Launch finds the command and the branch; the sheet says the merge will conflict.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return focusSays() == QLatin1String("Quick Launch"); })) << focusSays().toStdString();
    QTest::keyClicks(QApplication::focusWidget(), "Merge");
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "topic");
    press(Qt::Key_Return);
    auto* mergeSheet = shown<MergeWindowController>();
    ASSERT_TRUE(mergeSheet);
    EXPECT_TRUE(waitFor([&] { return saidNow() == QLatin1String("Merge will cause conflicts"); })) << saidNow().toStdString();
    ASSERT_TRUE(waitFor([&] { return mergeSheet->isActiveWindow(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"status", "--porcelain", "c.txt"}) == "UU c.txt\n"; }));
    // git stopped on the conflict: its sheet says what to do next, and Return closes it.
    auto* stopped = shown<ErrorWindowController>();
    ASSERT_TRUE(stopped);
    QApplication::setActiveWindow(stopped); // as the window manager does for a new modal window
    ASSERT_TRUE(waitFor([&] { return stopped->isActiveWindow(); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !stopped->isVisible(); }));

    // The conflicted file in the list, its conflict view, the merger, topic's side of the conflict taken.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window && !repository->isCommitViewHidden(); }));
    ASSERT_TRUE(tabUntil([](QWidget*) { return focusSays().startsWith(QStringLiteral("Unstaged")); }));
    // The list shows the conflict once the status after the merge is in.
    ASSERT_TRUE(waitFor([&] {
        press(Qt::Key_Home);
        for (int step = 0; step < 4 && !focusSays().contains(QStringLiteral("c.txt, conflicted")); ++step)
            press(Qt::Key_Down);
        return focusSays() == QLatin1String("Unstaged: c.txt, conflicted");
    })) << focusSays().toStdString();
    MergeConflictViewController* conflict = nullptr;
    ASSERT_TRUE(waitFor([&] { return (conflict = window->findChild<MergeConflictViewController*>()) && conflict->isVisible(); }));
    ASSERT_TRUE(tabUntil([&](QWidget* focus) { return focus == conflict->resolveButton(); })) << focusSays().toStdString();
    EXPECT_EQ(focusSays(), conflict->resolveButton()->text());
    press(Qt::Key_Space);
    auto* merger = shown<SideBySideMergeController>();
    ASSERT_TRUE(merger);
    MergerContentController* content = merger->mergerContentController();
    ASSERT_TRUE(waitFor([&] { return merger->isActiveWindow() && content->resultTextView()->text().size() > 0; }));
    ASSERT_TRUE(tabUntil([&](QWidget* focus) { return focus == content->remoteTextView(); })) << focusSays().toStdString();
    EXPECT_EQ(focusSays(), "Remote");
    press(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(saidNow(), "Conflict 1 of 1, not resolved");
    QAccessibleTextInterface* remote = QAccessible::queryAccessibleInterface(QApplication::focusWidget())->textInterface();
    ASSERT_TRUE(remote);
    const auto lineAtCaret = [&] {
        int start = 0;
        int end = 0;
        return remote->textAtOffset(remote->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    EXPECT_EQ(lineAtCaret(), "conflict: topic");
    press(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(saidNow(), "Taken: the remote side of this conflict. All conflicts resolved");
    EXPECT_EQ(lineAtCaret(), "conflict, taken: topic");
    // Return presses Resolve, the sheet's default button.
    ASSERT_TRUE(merger->submitButton->isEnabled());
    press(Qt::Key_Return);
    // The resolved file is staged as topic had it.
    ASSERT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u", "c.txt"}).empty() && repo.git({"show", ":c.txt"}) == "topic\n"; }))
        << repo.git({"status", "--porcelain"});
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    // The keys go back to the file list, where the next conflict would be, and the result is said.
    EXPECT_TRUE(waitFor([&] {
        return saidNow() == QLatin1String("Resolved c.txt") || saidNow().endsWith(QLatin1String("All conflicts fixed"));
    })) << saidNow().toStdString();
    EXPECT_TRUE(focusSays().startsWith(QStringLiteral("Unstaged"))) << focusSays().toStdString();
    ASSERT_TRUE(waitFor([&] { return commitView->commitButton()->isEnabled(); }));
    ASSERT_TRUE(tabUntil([&](QWidget* focus) { return focus == commitView->commitButton() && focus->isEnabled(); }))
        << tabbedThrough.join(" / ").toStdString();
    press(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "HEAD^2"}).out == repo.revParse("topic") + "\n"; }));

    // Push: the sheet opens on main and Return pushes it.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->isVisible(); }))
        << focusSays().toStdString();
    ASSERT_TRUE(waitFor([&] { return window->actions()->action(QStringLiteral("showPushSheet"))->isEnabled(); }))
        << focusSays().toStdString() << " in " << QApplication::focusWidget()->window()->metaObject()->className();
    press(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto* pushSheet = shown<PushWindowController>();
    ASSERT_TRUE(pushSheet) << focusSays().toStdString();
    ASSERT_TRUE(waitFor([&] { return pushSheet->isActiveWindow() && pushSheet->submitButton->isEnabled(); }));
    EXPECT_FALSE(focusSays().isEmpty());
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return origin.git({"rev-parse", "main"}) == repo.git({"rev-parse", "main"}); }));
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Pushed 'main'")); })) << said().toStdString();

    // Fetch without its sheet: what another clone pushed arrives, and the fetch is said.
    repo.git({"push", "-q", "origin", "HEAD~1:refs/heads/elsewhere"});
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    press(Qt::Key_F, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return repo.tryGit({"rev-parse", "--verify", "-q", "origin/elsewhere"}).out != ""; }));
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Fetched 'origin'")); })) << said().toStdString();

    // Stash: its sheet by its key, Return saves it.
    repo.write("f.txt", "parked\n");
    ASSERT_TRUE(waitFor([&] { return window->actions()->action(QStringLiteral("saveStash"))->isEnabled(); }));
    press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] {
        QWidget* active = QApplication::activeWindow();
        return active && active != window && QApplication::focusWidget() && active->isAncestorOf(QApplication::focusWidget());
    }));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"stash", "list"}).size() > 0 && repo.git({"status", "--porcelain"}).empty(); }))
        << repo.git({"status", "--porcelain"});
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Stashed local changes")); })) << said().toStdString();

    // Checkout: Quick Launch finds the command and the branch.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return focusSays() == QLatin1String("Quick Launch"); })) << focusSays().toStdString();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<QuickLaunchWindowController*>(QApplication::activeWindow()); }));
    QTest::keyClicks(QApplication::focusWidget(), "Checkout Branch");
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "walk-branch");
    press(Qt::Key_Return);
    // The status the stash left may still be on its way: a sheet asks about the local changes then.
    ASSERT_TRUE(waitFor([&] {
        if (QApplication::activeWindow() && qobject_cast<CheckoutBranchController*>(QApplication::activeWindow()))
            press(Qt::Key_Return);
        return repo.git({"symbolic-ref", "--short", "HEAD"}) == "walk-branch\n";
    }));
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Switched to branch 'walk-branch'")); }))
        << said().toStdString();

    EXPECT_TRUE(invalidWarnings.isEmpty()) << invalidWarnings.join("\n").toStdString();
}

} // namespace
} // namespace krel::test
