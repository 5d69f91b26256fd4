// A repository tab as a screen reader and the keys alone meet it: every pane named, the rows read
// with what the graph and the icons show, the arrows in the sidebar leaving the list alone, F6
// going round the panes, and the diff read line by line.

#include "WindowTestSupport.h"

#include "ui/AccessibleActions.h"
#include "ui/FocusPath.h"
#include "CommitView/CommitController.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "ui/GivenServices.h"
#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListView.h"
#include "CommitView/FileLists/FileListViewController.h"
#include "CommitView/FileLists/StageFileViewController.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Diff/File/CommitFileDiffView.h"
#include "Diff/Text/CommitDiffTextView.h"
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "NotificationBar/NotificationBarController.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "RevisionDetails/RevisionDetailsController.h"
#include "RevisionDetails/RevisionSummaryTabController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Window/WindowActions.h"
#include "Window/MainWindow.h"
#include "Commands/Remote/PullWindowController.h"
#include "Commands/Remote/Push/PushWindowController.h"
#include "Commands/Checkout/CheckoutBranchController.h"
#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/Branch/TrackRemoteBranchController.h"
#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSet>
#include <QLabel>
#include <QToolBar>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace krel::test {
namespace {

// What a screen reader says of each child of a list: its rows' cells, in order.
QStringList spokenCells(QWidget* view)
{
    QStringList cells;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    for (int i = 0; accessible && i < accessible->childCount(); ++i) {
        QAccessibleInterface* child = accessible->child(i);
        if (child && (child->role() == QAccessible::Cell || child->role() == QAccessible::TreeItem))
            cells << child->text(QAccessible::Name);
    }
    return cells;
}

// The row of the revision table a screen reader reads, its cells joined.
QString spokenRevisionRow(RevisionTableView* table, int row)
{
    QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(table)->tableInterface();
    QStringList texts;
    for (int column = 0; column < cells->columnCount(); ++column) {
        if (QAccessibleInterface* cell = cells->cellAt(row, column))
            texts << cell->text(QAccessible::Name);
    }
    return texts.join(QStringLiteral(" | "));
}

QString spokenName(QWidget* widget)
{
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// "Name" of each page tab under `node`, with " (selected)" for the chosen one, and "Name as a
// check box" for a checkable tool button a reader would take for a check box.
void collectTabs(QAccessibleInterface* node, QStringList& tabs)
{
    if (!node || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    if (node->role() == QAccessible::PageTab && qobject_cast<QToolButton*>(node->object()))
        tabs << name + (node->state().selected ? QStringLiteral(" (selected)") : QString());
    else if (node->role() == QAccessible::CheckBox && qobject_cast<QToolButton*>(node->object()))
        tabs << name + QStringLiteral(" as a check box");
    for (int i = 0; i < node->childCount(); ++i)
        collectTabs(node->child(i), tabs);
}

// The tab-like switch under `root` that reads `name`.
QToolButton* tabNamed(QWidget* root, const char* name)
{
    for (QToolButton* button : root->findChildren<QToolButton*>())
        if (button->isVisible() && button->text() == QLatin1String(name))
            return button;
    return nullptr;
}

QString spokenTabs(QWidget* root)
{
    QStringList tabs;
    collectTabs(QAccessible::queryAccessibleInterface(root), tabs);
    return tabs.join(u", ");
}

class ScreenReaderTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        giveTabsCommitView();
        giveQuickLaunch();
    }

    // main (current, tagged v1 below) with a stash, and topic one commit behind.
    static void makeHistory(TestRepo& repo)
    {
        repo.commit("first", {{"f.txt", "1\n"}});
        repo.tag("v1");
        repo.branch("topic");
        repo.commit("second", {{"f.txt", "2\n"}});
        repo.write("f.txt", "3\n");
        repo.stash("parked");
    }

};

TEST_F(ScreenReaderTest, PanesAreNamedAndRowsSayTheirLabelsAndState)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    EXPECT_EQ(unnamedControls(tab->mainWindow()).join(", ").toStdString(), "");
    // Also the buttons the tree does not reach, such as those a list holds in its rows.
    QStringList nameless;
    for (QAbstractButton* button : tab->mainWindow()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->focusPolicy() != Qt::NoFocus && spokenName(button).trimmed().isEmpty())
            nameless << describeWidget(button);
    EXPECT_EQ(nameless.join(", ").toStdString(), "");
    EXPECT_EQ(spokenName(table), "Commits");
    EXPECT_EQ(spokenName(tab->sidebar()->outlineView()), "Branches");

    QStringList rows;
    for (int row = 0; row < 3; ++row)
        rows << spokenRevisionRow(table, row);
    const QString all = rows.join(u'\n');
    const struct {
        const char* subject;
        const char* says;
    } expected[] = {{"parked", "stash"}, {"second", "HEAD, current branch main"}, {"first", "branch topic, tag v1"}};
    for (const auto& [subject, says] : expected) {
        const QString row = rows.filter(QString::fromLatin1(subject)).value(0);
        EXPECT_TRUE(row.contains(QString::fromLatin1(says))) << all.toStdString();
    }
    EXPECT_TRUE(spokenCells(tab->sidebar()->outlineView()).contains(QStringLiteral("main, current")))
        << spokenCells(tab->sidebar()->outlineView()).join(", ").toStdString();

    // The details' Commit, Changes and File Tree switch pages, the sidebar's Branches and Search:
    // each page names whatever takes the keys.
    QToolButton* changes = tab->revisionDetails()->tabButton(RevisionDetailsController::changesTab);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(changes)->text(QAccessible::Name), "Changes");
    for (QToolButton* page : {changes, tab->revisionDetails()->tabButton(RevisionDetailsController::fileTreeTab),
                              tabNamed(tab->mainWindow(), "Search")}) {
        ASSERT_TRUE(page);
        QTest::mouseClick(page, Qt::LeftButton);
        EXPECT_EQ(unnamedControls(tab->mainWindow()).join(", ").toStdString(), "") << page->text().toStdString();
    }
    QTest::mouseClick(tabNamed(tab->mainWindow(), "Branches"), Qt::LeftButton);

    // Quick Launch, as its shortcut opens it.
    QTest::keyClick(tab->mainWindow(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    auto* quickLaunch = waitForNewWindow<QuickLaunchWindowController>();
    ASSERT_TRUE(quickLaunch);
    EXPECT_EQ(unnamedControls(quickLaunch).join(", ").toStdString(), "");
    QTest::keyClick(quickLaunch->commandTextField(), Qt::Key_Escape);

    // The commit view: its lists say what changed in each file.
    repo.write("f.txt", "4\n");
    repo.write("new.txt", "n\n");
    repo.write("staged.txt", "s\n");
    repo.git({"add", "staged.txt"});
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(commitView);
    ChangedFileOutlineView* unstaged =
        commitView->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    EXPECT_TRUE(waitFor([&] {
        const QStringList cells = spokenCells(unstaged);
        return cells.contains(QStringLiteral("f.txt, modified")) && cells.contains(QStringLiteral("new.txt, untracked"));
    })) << spokenCells(unstaged).join(", ").toStdString();
    ChangedFileOutlineView* staged =
        commitView->stageFileViewController()->stagedFileListView()->fileListController().outlineView();
    EXPECT_TRUE(waitFor([&] { return spokenCells(staged).contains(QStringLiteral("staged.txt, added")); }))
        << spokenCells(staged).join(", ").toStdString();
    EXPECT_EQ(spokenName(unstaged), "Unstaged");
    EXPECT_EQ(unnamedControls(tab->mainWindow()).join(", ").toStdString(), "") << "the commit view";
}

// Arrowing through the branches reads them and leaves the commit selected in the list; Return
// jumps to the branch's commit as a click does.
// The toolbar's items read one by one, each a group named as its control: "Open in" is one item
// and the workspace caption, read as the workspace in use, another.
TEST_F(ScreenReaderTest, EachToolbarItemIsAGroupOfItsOwnAndTheWorkspaceCaptionSaysWhatItIs)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    KrelWindowController* tab = openShown(repo);
    ASSERT_TRUE(tab);
    QToolBar* toolbar = tab->mainWindow()->toolbar();
    QStringList groups;
    QString openIn, workspaces;
    for (QWidget* item : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QLabel* caption = item->findChild<QLabel*>(QStringLiteral("caption"));
        if (!caption || !item->isVisible())
            continue;
        QAccessibleInterface* group = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(group);
        groups << group->text(QAccessible::Name);
        QStringList inside;
        for (int i = 0; i < group->childCount(); ++i)
            inside << group->child(i)->text(QAccessible::Name);
        if (item->objectName() == QStringLiteral("openIn"))
            openIn = inside.join(u'|');
        if (item->objectName() == QStringLiteral("workspaces"))
            workspaces = inside.join(u'|');
    }
    EXPECT_FALSE(groups.contains(QString())) << groups.join(u'|').toStdString();
    EXPECT_EQ(groups.size(), QSet<QString>(groups.begin(), groups.end()).size()) << groups.join(u'|').toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("Open in")));
    EXPECT_TRUE(groups.contains(QStringLiteral("Workspaces")));
    EXPECT_EQ(openIn, QStringLiteral("Open in|Open in"));
    const QString inUse = manager().session.workspaces[manager().session.activeWorkspaceIndex].name;
    EXPECT_EQ(workspaces, QStringLiteral("Workspaces|Workspace in use: ") + inUse);
}

TEST_F(ScreenReaderTest, ArrowsWalkTheSidebarAloneAndReturnJumpsToTheBranch)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    SidebarOutlineView* outline = tab->sidebar()->outlineView();
    const auto selectedRows = [&] { return table->selectionModel()->selectedRows(); };
    const QModelIndexList before = selectedRows();
    outline->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return outline->hasFocus(); }));

    const auto current = [&] { return outline->model()->data(outline->currentIndex(), Qt::AccessibleTextRole).toString(); };
    for (int press = 0; press < 20 && current() != QLatin1String("topic"); ++press)
        QTest::keyClick(outline, Qt::Key_Down);
    ASSERT_EQ(current(), "topic");
    EXPECT_TRUE(outline->hasFocus());
    EXPECT_EQ(selectedRows(), before);

    QTest::keyClick(outline, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return table->hasFocus(); }));
    const QModelIndexList jumped = selectedRows();
    ASSERT_EQ(jumped.size(), 1);
    EXPECT_TRUE(spokenRevisionRow(table, jumped.first().row()).contains(QStringLiteral("first")))
        << spokenRevisionRow(table, jumped.first().row()).toStdString();
}

TEST_F(ScreenReaderTest, F6GoesRoundThePanesAndShiftF6Back)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    RepositoryController* repository = tab->repositoryController();
    SidebarOutlineView* outline = tab->sidebar()->outlineView();
    outline->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return outline->hasFocus(); }));
    const auto focusIn = [](QWidget* pane) {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == pane || pane->isAncestorOf(focus));
    };

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), repository->tableView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_TRUE(focusIn(repository->commitDetailsContainer())) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_FALSE(spokenName(QApplication::focusWidget()).isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), outline);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(focusIn(repository->commitDetailsContainer()));

    // In the commit view, the list and details are gone: F6 goes through its panes and back to
    // the sidebar.
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    ASSERT_TRUE(waitFor([&] { return !repository->isCommitViewHidden(); }));
    outline->setFocus(Qt::TabFocusReason);
    QTest::keyClick(outline, Qt::Key_F6);
    EXPECT_TRUE(focusIn(repository->commitViewContainer()));
    for (int press = 0; press < 4 && QApplication::focusWidget() != outline; ++press) {
        EXPECT_TRUE(focusIn(repository->commitViewContainer())) << describeWidget(QApplication::focusWidget()).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    }
    EXPECT_EQ(QApplication::focusWidget(), outline);
}

// Staging by line: the diff's text is read, and the line Down chooses is the one at the caret.
TEST_F(ScreenReaderTest, TheDiffIsReadAndSaysTheChosenLine)
{
    TestRepo repo;
    repo.commitFile("f.txt", "one\ntwo\nthree\n", "base");
    repo.write("f.txt", "one\nTWO\nthree\n");
    KrelWindowController* tab = openShown(repo);
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(commitView);
    commitView->stageFileViewController()->unstagedFileListView()->fileListController().select(QStringLiteral("f.txt"));
    CommitDiffTextView* diff = nullptr;
    ASSERT_TRUE(waitFor([&] {
        CommitTextDiffViewSubview* shown = commitView->commitDiffView()->commitTextDiff();
        const auto views = shown ? shown->commitTextViews() : std::vector<CommitDiffTextView*>{};
        diff = views.empty() ? nullptr : views.back();
        return diff && diff->text().contains(QStringLiteral("TWO"));
    }));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(diff);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Diff");
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text(0, text->characterCount()).contains(QStringLiteral("\nremoved: two\nadded: TWO\nthree")))
        << text->text(0, text->characterCount()).toStdString();

    diff->setFocus(Qt::TabFocusReason);
    const auto chosenLine = [&] {
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    for (int press = 0; press < 10 && !chosenLine().contains(QStringLiteral("TWO")); ++press)
        QTest::keyClick(diff, Qt::Key_Down);
    EXPECT_TRUE(chosenLine().contains(QStringLiteral("TWO"))) << chosenLine().toStdString();
    EXPECT_EQ(QStringLiteral("added: ") + diff->selectedText().trimmed(), chosenLine());

    // Return stages that line alone, as with the pointer: the added line, the old one stays.
    QTest::keyClick(diff, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"show", ":f.txt"}) == "one\ntwo\nTWO\nthree\n"; }))
        << repo.git({"diff", "--cached"});
}

// The switches over the details and the sidebar read as tabs, the chosen one selected, and a
// key moves the selection.
TEST_F(ScreenReaderTest, TabSwitchesReadAsTabsAndSayWhichIsChosen)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    MainWindow* window = tab->mainWindow();
    EXPECT_EQ(spokenTabs(window).toStdString(), "Commit (selected), Changes, File Tree, Branches (selected), Search");

    QToolButton* changes = tab->revisionDetails()->tabButton(RevisionDetailsController::changesTab);
    changes->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return changes->hasFocus(); }));
    QTest::keyClick(changes, Qt::Key_Space);
    EXPECT_EQ(tab->revisionDetails()->activeTab(), RevisionDetailsController::changesTab);
    EXPECT_EQ(spokenTabs(window).toStdString(), "Commit, Changes (selected), File Tree, Branches (selected), Search");
}

// A pop-up says its label, and the row chosen in its list says the value, also after a key
// changed it.
TEST_F(ScreenReaderTest, PopUpsSayTheirLabelAndTheirValue)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    makeHistory(repo);
    repo.git({"remote", "add", "origin", origin.path()});
    KrelWindowController* tab = openShown(repo);
    QTest::keyClick(tab->mainWindow(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto* sheet = waitForNewWindow<PushWindowController>();
    ASSERT_TRUE(sheet);
    QComboBox* branches = sheet->branchesPopUpButton;
    ASSERT_TRUE(waitFor([&] { return branches->count() == 2 && QApplication::focusWidget() == branches; }));
    const auto chosenRow = [&] {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(branches)->child(0);
        QStringList selected;
        for (int i = 0; list && i < list->childCount(); ++i)
            if (list->child(i)->state().selected)
                selected << list->child(i)->text(QAccessible::Name);
        return selected.join(u", ");
    };
    EXPECT_EQ(focusSays().toStdString(), "Push branch: main");
    EXPECT_EQ(chosenRow().toStdString(), "main");
    QTest::keyClick(branches, Qt::Key_Down);
    EXPECT_EQ(focusSays().toStdString(), "Push branch: topic");
    EXPECT_EQ(chosenRow().toStdString(), "topic");
    EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "");
    QTest::keyClick(branches, Qt::Key_Escape);
}

// A checkout by keys says where HEAD went, with a clean tree at once and with local changes
// once the sheet that asks about them is done.
TEST_F(ScreenReaderTest, ACheckoutByKeysIsSaid)
{
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty ? "with local changes" : "clean");
        TestRepo repo;
        repo.commit("first", {{"f.txt", "1\n"}, {"g.txt", "g\n"}});
        repo.branch("topic");
        repo.commit("second", {{"f.txt", "2\n"}});
        if (dirty)
            repo.write("g.txt", "local\n");
        KrelWindowController* tab = openShown(repo);
        QTest::keyClick(tab->mainWindow(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(waitFor([&] { return spokenName(QApplication::focusWidget()) == QLatin1String("Quick Launch"); }));
        QTest::keyClicks(QApplication::focusWidget(), "Checkout Branch");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "topic");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (dirty) {
            auto* sheet = waitForNewWindow<CheckoutBranchController>();
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(waitFor([&] { return sheet->isActiveWindow(); }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        EXPECT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "--short", "HEAD"}) == "topic\n"; }));
        // Said as the description of where the keys are, or of the tab when they are elsewhere.
        const auto said = [&] {
            QWidget* focus = QApplication::focusWidget();
            return (focus ? focus->accessibleDescription() : QString()) + u'|' + tab->accessibleDescription();
        };
        EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Switched to branch 'topic'")); }))
            << said().toStdString();
        tab->mainWindow()->close();
    }
}

// An opened repository, the first in its window or a tab beside another, gives the keys to its
// commits, where reading starts.
TEST_F(ScreenReaderTest, AnOpenedRepositoryGivesTheKeysToItsCommits)
{
    TestRepo first;
    first.commit("first's commit", {{"f.txt", "1\n"}});
    TestRepo second;
    second.commit("second's commit", {{"g.txt", "1\n"}});
    KrelWindowController* tab = openShown(first);
    const auto keysIn = [](KrelWindowController* opened) {
        return waitFor([&] { return QApplication::focusWidget() == opened->repositoryController()->tableView(); });
    };
    EXPECT_TRUE(keysIn(tab)) << describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(focusSays().left(9).toStdString(), "Commits: ");

    KrelWindowController* added = open(second.path(), tab->gitModule());
    ASSERT_TRUE(added);
    EXPECT_TRUE(keysIn(added)) << describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(focusSays().contains(QStringLiteral("second's commit"))) << focusSays().toStdString();

    // The tab chosen is selected, and not focused while the keys are elsewhere; Tab brings them there.
    QTabBar* bar = added->mainWindow()->tabWidget()->tabBar();
    const auto tabStates = [&] {
        QStringList states;
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
        for (int i = 0; i < tabs->childCount(); ++i)
            if (QAccessibleInterface* tab = tabs->child(i); tab->role() == QAccessible::PageTab)
                states << tab->text(QAccessible::Name) + (tab->state().selected ? QStringLiteral(" selected") : QString())
                              + (tab->state().focused ? QStringLiteral(" focused") : QString());
        return states.join(u", ");
    };
    const QString firstName = QString::fromStdString(first.path()).section(u'/', -1);
    const QString secondName = QString::fromStdString(second.path()).section(u'/', -1);
    EXPECT_EQ(tabStates(), firstName + QStringLiteral(", ") + secondName + QStringLiteral(" selected"));
    bar->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStates(), firstName + QStringLiteral(", ") + secondName + QStringLiteral(" selected focused"));
}

// A tab restored behind another gives the keys to its commits when a reader chooses it.
TEST_F(ScreenReaderTest, ARestoredTabChosenGivesTheKeysToItsCommits)
{
    TestRepo first;
    first.commit("first's commit", {{"f.txt", "1\n"}});
    TestRepo second;
    second.commit("second's commit", {{"g.txt", "1\n"}});
    Session session = manager().session;
    const auto canonical = [](const TestRepo& repo) { return QDir(QString::fromStdString(repo.path())).canonicalPath(); };
    session.workspaces[session.activeWorkspaceIndex].windows = {
        Window{QRectF(0, 0, 900, 600), false, {canonical(first), canonical(second)}, 1}};
    std::optional<bool> done;
    manager().restoreSession(session, std::nullopt, std::nullopt, [&](bool any) { done = any; });
    ASSERT_TRUE(waitFor([&] { return done.value_or(false); }));
    MainWindow* window = mainWindows().at(0);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == window->selectedWindow()->repositoryController()->tableView(); }));

    QAccessibleInterface* firstTab = QAccessible::queryAccessibleInterface(window->tabWidget()->tabBar())->child(0);
    firstTab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(window->selectedWindow()->gitModule()->path(), canonical(first));
    EXPECT_EQ(QApplication::focusWidget(), window->selectedWindow()->repositoryController()->tableView())
        << describeWidget(QApplication::focusWidget()).toStdString();
}

// A reader's press on another tab while a sheet waits on the tab shown keeps that tab, and its
// sheet, in front; the tab pressed comes once the sheet is answered.
TEST_F(ScreenReaderTest, ATabPressedWhileASheetWaitsComesOnceTheSheetIsAnswered)
{
    giveWindowCommands();
    TestRepo shown, pressed;
    for (TestRepo* repo : {&shown, &pressed})
        repo->commitFile("a.txt", "1", "first");
    const auto [shownTab, pressedTab] = openAsTwoTabs(shown, pressed);
    ASSERT_TRUE(shownTab && pressedTab);
    QDialog* sheet = openCreateBranchSheet(shownTab);
    ASSERT_TRUE(sheet);
    MainWindow* window = shownTab->mainWindow();

    QTabBar* bar = window->tabWidget()->tabBar();
    QAccessible::queryAccessibleInterface(bar)->child(window->tabWidget()->indexOf(pressedTab))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QTest::qWait(0);
    EXPECT_EQ(window->selectedWindow(), shownTab);
    EXPECT_TRUE(sheet->isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !QApplication::activeModalWidget() && window->selectedWindow() == pressedTab; }));
}

// A new branch checked out and a remote branch tracked, both by keys, say where HEAD went.
TEST_F(ScreenReaderTest, ANewOrTrackedBranchByKeysIsSaid)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    repo.commit("first", {{"f.txt", "1\n"}});
    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"push", "origin", "HEAD:refs/heads/feature"});
    repo.git({"fetch", "origin"});
    KrelWindowController* tab = openShown(repo);
    const auto said = [&] {
        QWidget* focus = QApplication::focusWidget();
        // Said where the keys are, else on the tab the branch was made in.
        return (focus ? focus->accessibleDescription() : QString()) + u'|' + tab->accessibleDescription();
    };
    const auto typeInto = [](const char* text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    QTest::keyClick(tab->mainWindow(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    auto* create = waitForNewWindow<CreateBranchWindowController>();
    ASSERT_TRUE(create);
    ASSERT_TRUE(waitFor([&] { return create->isActiveWindow() && create->branchNameTextField->hasFocus(); }));
    ASSERT_TRUE(create->checkoutCheckbox->isChecked());
    typeInto("fresh");
    EXPECT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "--short", "HEAD"}) == "fresh\n"; }));
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Switched to branch 'fresh'")); }))
        << said().toStdString();

    QTest::keyClick(tab->mainWindow(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitFor([&] { return spokenName(QApplication::focusWidget()) == QLatin1String("Quick Launch"); }));
    typeInto("Checkout Branch");
    typeInto("origin/feature");
    auto* track = waitForNewWindow<TrackRemoteBranchController>();
    ASSERT_TRUE(track);
    ASSERT_TRUE(waitFor([&] { return track->isActiveWindow(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return repo.git({"symbolic-ref", "--short", "HEAD"}) == "feature\n"; }));
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "feature@{upstream}"}), "origin/feature\n");
    EXPECT_TRUE(waitFor([&] { return said().contains(QStringLiteral("Switched to branch 'feature'")); }))
        << said().toStdString();
}

// Once a sheet has loaded, nothing in it still says it is loading: neither its controls nor the
// sheet itself, which carried the message while the keys were still in the main window.
TEST_F(ScreenReaderTest, ALoadedSheetNoLongerSaysItIsLoading)
{
    TestRepo origin(TestRepo::Kind::Bare);
    TestRepo repo;
    makeHistory(repo);
    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"push", "-q", "-u", "origin", "main"});
    KrelWindowController* tab = openShown(repo);
    for (const Qt::Key key : {Qt::Key_P, Qt::Key_L}) {
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == tab->mainWindow(); }));
        QTest::keyClick(tab->mainWindow(), key, Qt::ControlModifier | Qt::ShiftModifier);
        KrelSheetController* sheet = key == Qt::Key_P ? static_cast<KrelSheetController*>(waitForNewWindow<PushWindowController>())
                                                      : waitForNewWindow<PullWindowController>();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->isActiveWindow() && sheet->submitButton->isEnabled(); }));
        EXPECT_TRUE(waitFor([&] { return stillSaysLoading(sheet).isEmpty(); })) << stillSaysLoading(sheet).join(", ").toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !sheet->isVisible(); }));
    }
}

// The revision list's find bar: its field, the field's clear button and the match buttons.
TEST_F(ScreenReaderTest, TheFindBarsControlsAreNamed)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    tab->repositoryController()->tableView()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab->repositoryController()->tableView(), Qt::Key_F, Qt::ControlModifier);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    QTest::keyClicks(field, "sec");
    EXPECT_EQ(spokenName(field), "Search commits");
    EXPECT_EQ(unnamedControls(tab->mainWindow()).join(", ").toStdString(), "");
}

// A branch clicked in the sidebar, from the list or from the commit view, leaves the keys there:
// Down walks the sidebar, not the commits.
TEST_F(ScreenReaderTest, AClickedBranchKeepsTheKeysInTheSidebar)
{
    for (const bool fromCommitView : {false, true}) {
        SCOPED_TRACE(fromCommitView ? "from the commit view" : "from the list");
        TestRepo repo;
        makeHistory(repo);
        KrelWindowController* tab = openShown(repo);
        RepositoryController* repository = tab->repositoryController();
        if (fromCommitView) {
            tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
            ASSERT_TRUE(waitFor([&] { return !repository->isCommitViewHidden(); }));
        }
        SidebarOutlineView* outline = tab->sidebar()->outlineView();
        const auto rowNamed = [&](const QString& name) {
            for (QModelIndex index = outline->model()->index(0, 0); index.isValid(); index = outline->indexBelow(index))
                if (index.data(Qt::AccessibleTextRole).toString() == name)
                    return index;
            return QModelIndex();
        };
        const QModelIndex topic = rowNamed(QStringLiteral("topic"));
        ASSERT_TRUE(topic.isValid());
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(topic).center());
        ASSERT_TRUE(waitFor([&] { return repository->isCommitViewHidden(); }));
        EXPECT_EQ(QApplication::focusWidget(), outline) << describeWidget(QApplication::focusWidget()).toStdString();
        const QModelIndexList chosen = repository->tableView()->selectionModel()->selectedRows();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_NE(outline->currentIndex(), topic);
        EXPECT_EQ(repository->tableView()->selectionModel()->selectedRows(), chosen);
        tab->mainWindow()->close();
    }
}

// A commit of every change, by keys: the button goes off, and the keys go back to the file lists,
// not to the toolbar the disabled button handed them to.
TEST_F(ScreenReaderTest, ACommitThatEmptiesTheListsLeavesTheKeysInTheCommitView)
{
    TestRepo repo;
    makeHistory(repo);
    repo.write("f.txt", "5\n");
    repo.git({"add", "f.txt"});
    KrelWindowController* tab = openShown(repo);
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(commitView);
    commitView->messageTextView()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(commitView->messageTextView(), "all of it");
    ASSERT_TRUE(waitFor([&] { return commitView->commitButton()->isEnabled(); }));
    commitView->commitButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(commitView->commitButton(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == "all of it\n"; }));
    // Also once the lists show the commit's outcome.
    ASSERT_TRUE(waitFor([&] { return commitView->stageFileViewController()->stagedFileListView()->showsNoFiles(); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() && commitView->isAncestorOf(QApplication::focusWidget()); }))
        << describeWidget(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(focusSays().startsWith(QStringLiteral("Unstaged")) || focusSays().startsWith(QStringLiteral("Staged")))
        << focusSays().toStdString();
}

// Ctrl+Return commits from either message field, where Return starts a new line.
TEST_F(ScreenReaderTest, CtrlReturnCommitsFromTheMessageFields)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    auto* commitView = qobject_cast<CommitController*>(tab->repositoryController()->commitView());
    ASSERT_TRUE(commitView);
    const std::pair<QWidget*, std::string> fields[] = {{commitView->messageTextView(), "from the subject"},
                                                       {commitView->messageDescriptionTextView(), "from the description"}};
    for (const auto& [field, subject] : fields) {
        SCOPED_TRACE(subject);
        repo.write("f.txt", subject + "\n");
        repo.git({"add", "f.txt"});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        commitView->messageTextView()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(commitView->messageTextView(), QString::fromStdString(subject));
        ASSERT_TRUE(waitFor([&] { return commitView->commitButton()->isEnabled(); }));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(waitFor([&] { return repo.git({"log", "-1", "--format=%s"}) == subject + "\n"; }))
            << repo.git({"log", "-1", "--format=%s"});
        // Done once the lists show the commit and the message is let go.
        ASSERT_TRUE(waitFor([&] {
            return commitView->stageFileViewController()->stagedFileListView()->showsNoFiles() &&
                   commitView->messageTextView()->string().isEmpty();
        }));
    }
}

// One side chosen and Resolve pressed by keys: the button goes off, and the keys go back to the
// file list where the next conflict is, not into the message field Qt handed them to.
TEST_F(ScreenReaderTest, AResolveByKeysLeavesTheKeysInTheFileList)
{
    giveTabsConflictView();
    TestRepo repo;
    repo.commit("base", {{"c.txt", "base\n"}});
    repo.branch("topic");
    repo.checkout("topic");
    repo.commit("topic change", {{"c.txt", "topic\n"}});
    repo.checkout("main");
    repo.commit("main change", {{"c.txt", "main\n"}});
    repo.tryGit({"merge", "topic"});
    ASSERT_EQ(repo.git({"status", "--porcelain", "c.txt"}), "UU c.txt\n");
    KrelWindowController* tab = openShown(repo);
    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    MergeConflictViewController* conflict = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (conflict = tab->mainWindow()->findChild<MergeConflictViewController*>()) && conflict->isVisible();
    }));
    conflict->remoteCheckBox()->click();
    ASSERT_TRUE(conflict->resolveButton()->isEnabled());
    conflict->resolveButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(conflict->resolveButton(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); }));
    EXPECT_TRUE(waitFor([&] { return focusSays().startsWith(QStringLiteral("Unstaged")) || focusSays().startsWith(QStringLiteral("Staged")); }))
        << focusSays().toStdString();
    EXPECT_EQ(repo.git({"show", ":c.txt"}), "main\n");
}

} // namespace
// An assistive tool that focuses a control of a window behind another gives that window the
// keys, as a click would: the keys typed next land in the control, every control of the window.
TEST_F(ScreenReaderTest, AFocusActionOnAControlOfAWindowBehindGivesItTheKeys)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    QWidget* window = tab->mainWindow();
    QWidget front;
    front.setWindowTitle(QStringLiteral("In front"));
    auto* frontField = new QLineEdit(&front);
    front.show();
    int walked = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString said = FocusPath::said(control);
        if (!control->isVisible() || !control->isEnabled() || !accessibleActions(control).contains(QAccessibleActionInterface::setFocusAction()))
            continue;
        front.activateWindow();
        frontField->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == frontField; })) << said.toStdString();
        QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QWidget* target = control->focusProxy() ? control->focusProxy() : control;
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == target; }))
            << said.toStdString() << " → " << FocusPath::said(QApplication::focusWidget()).toStdString();
        ++walked;
    }
    EXPECT_GT(walked, 10);
    // The keys that follow reach the sidebar's filter field.
    QLineEdit* filter = sidebarFilterField(tab);
    ASSERT_TRUE(filter);
    front.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &front; }));
    QAccessible::queryAccessibleInterface(filter)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == filter; }))
        << FocusPath::said(QApplication::focusWidget()).toStdString() << " " << accessibleActions(filter).join(',').toStdString();
    QTest::keyClicks(nullptr, QStringLiteral("top"));
    EXPECT_EQ(filter->text(), QStringLiteral("top"));
    EXPECT_TRUE(frontField->text().isEmpty());
}

// "role (class)" of each nameless node under `root` that reads as focused.
static QStringList namelessFocused(QWidget* root)
{
    QStringList nameless;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || depth > 64 || node->state().invisible)
            return;
        if (node->state().focused && node->text(QAccessible::Name).isEmpty())
            nameless << QStringLiteral("role %1 (%2)").arg(int(node->role())).arg(
                            node->object() ? QString::fromLatin1(node->object()->metaObject()->className()) : QString());
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(root), 0);
    return nameless;
}

// Every node the tree reads as focused has a name: no pane around the control with the keys reads
// as focused beside it, not around the commit view's file list, not inside the commit's Parents
// and subject views (the scroll area's own viewport).
TEST_F(ScreenReaderTest, OnlyNamedControlsReadAsFocused)
{
    TestRepo repo;
    makeHistory(repo);
    repo.write("f.txt", "changed\n");
    KrelWindowController* tab = openShown(repo);
    RepositoryController* repository = tab->repositoryController();
    RevisionSummaryTabController* summary = tab->revisionDetails()->summaryTab();
    for (QWidget* view : std::initializer_list<QWidget*>{summary->parentsTextView(), summary->subjectTextView()}) {
        ASSERT_TRUE(waitFor([&] { return view->isVisible(); }));
        view->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitFor([&] { return view->hasFocus(); }));
        EXPECT_EQ(namelessFocused(tab->mainWindow()).join(", ").toStdString(), "") << spokenName(view).toStdString();
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !repository->isCommitViewHidden(); }));
    auto* commitView = qobject_cast<CommitController*>(repository->commitView());
    ASSERT_TRUE(commitView);
    QWidget* list = commitView->stageFileViewController()->unstagedFileListView()->fileListController().outlineView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == list; }))
        << FocusPath::said(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(namelessFocused(tab->mainWindow()).join(", ").toStdString(), "") << "the commit view";
}

// A list's current row reads as focused only while that list has the keys: not the sidebar's
// beside the commits, not the commits' while the filter field has them.
TEST_F(ScreenReaderTest, OnlyTheListWithTheKeysReadsItsCurrentRowAsFocused)
{
    TestRepo repo;
    makeHistory(repo);
    KrelWindowController* tab = openShown(repo);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    SidebarOutlineView* outline = tab->sidebar()->outlineView();
    outline->setCurrentIndex(outline->model()->index(0, 0));
    ASSERT_TRUE(outline->currentIndex().isValid());
    ASSERT_TRUE(table->currentIndex().isValid());
    const QStringList withTheCommits = focusedItemsInTree(tab->mainWindow());
    ASSERT_EQ(withTheCommits.size(), 1) << withTheCommits.join(", ").toStdString();
    EXPECT_EQ(withTheCommits.front(), focusedItemsInTree(table).value(0));

    QLineEdit* filter = sidebarFilterField(tab);
    ASSERT_TRUE(filter);
    QTest::mouseClick(filter, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), filter);
    EXPECT_EQ(focusedItemsInTree(tab->mainWindow()), QStringList()) << focusedItemsInTree(tab->mainWindow()).join(", ").toStdString();
}

// What a tab in the background says (its merge bar as its repository changes) is not read out
// as news of the tab shown, on the control there that has the keys.
TEST_F(ScreenReaderTest, ABackgroundTabsBarIsNotSaidInTheTabShown)
{
    TestRepo repo;
    makeHistory(repo);
    TestRepo conflicted;
    conflicted.commit("base", {{"f.txt", "1\n"}});
    conflicted.branch("side");
    conflicted.commit("ours", {{"f.txt", "2\n"}});
    conflicted.git({"checkout", "-q", "side"});
    conflicted.commit("theirs", {{"f.txt", "3\n"}});
    conflicted.git({"checkout", "-q", "main"});
    KrelWindowController* tab = openShown(repo);
    KrelWindowController* background = open(conflicted.path(), tab->gitModule());
    tab->mainWindow()->selectWindow(tab);
    RevisionTableView* table = tab->repositoryController()->tableView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == table; }));
    ASSERT_FALSE(background->isVisible());

    EXPECT_NE(conflicted.tryGit({"merge", "side"}).exitCode, 0);
    auto* bar = background->findChild<NotificationBarController*>();
    ASSERT_TRUE(bar);
    background->repositoryController()->document()->refreshAll(false);
    ASSERT_TRUE(waitFor([&] { return bar->notificationTextView()->accessibleName().contains(u"side"); }));
    EXPECT_FALSE(table->accessibleDescription().contains(u"side")) << table->accessibleDescription().toStdString();
}

} // namespace krel::test
