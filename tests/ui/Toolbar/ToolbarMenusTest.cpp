/*
 * Checks the toolbar's dropdown menus: which items they hold for a given repository or session,
 * and what choosing an item does. The menus are filled when they are about to open, so most tests
 * call opened to fill one without showing it and compare its items or the text form that layout
 * makes; others go through a real popup. Items are then triggered, and the result is looked for in
 * the sheets and error windows under the tab, in the log, or in the repository itself. Sheets and
 * jobs outlive the trigger, so the tests wait for them to show, close or finish before the next
 * step.
 */
#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/BrokenEditor.h"
#include "ui/PopupMenus.h"
#include "ui/Accounts/OpenedUrls.h"
#include "ui/Commands/LeanSyncFixture.h"

#include "GitValues/StashRevision.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/KrelSheetController.h"
#include "Toolbar/ToolbarManager.h"
#include "Toolbar/ToolbarMenus.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Menus/DropdownButton.h"
#include "Widgets/Menus/HeaderMenuItem.h"
#include "platform/Consts.h"
#include "support/LogCapture.h"
#include "support/StubPrograms.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace krel::test {
namespace {

// Gives the tests a way to fill a toolbar menu without showing it, and to compare a whole menu,
// submenus included, as a list of strings.
class ToolbarMenusTest : public TabTest {
protected:
    static ToolbarManager* toolbarOf(RepositoryController* controller)
    {
        return tabOf(controller)->mainWindow()->toolbarManager();
    }
    // Does by hand what opening the menu would set off. The toolbar may replace the items here, so
    // actions taken from the menu earlier should not be used afterwards.
    static QMenu* opened(ToolbarManager* toolbar, QMenu* menu)
    {
        toolbar->menuNeedsUpdate(menu);
        return menu;
    }
    // Item texts, separators as "-", submenus as "title>[…]", alternates marked "(alt)".
    static QStringList layout(const QMenu* menu)
    {
        // Calls itself for submenus and joins their items with commas: a submenu Work with a
        // checked Frontend and a plain Backend becomes "Work>[Frontend(on),Backend]". The marks
        // are added in the order of the checks below.
        QStringList items;
        for (const QAction* item : menu->actions()) {
            QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
            if (item->menu())
                text += QStringLiteral(">[") + layout(item->menu()).join(u',') + u']';
            if (isAlternate(item))
                text += QStringLiteral("(alt)");
            if (item->isCheckable() && item->isChecked())
                text += QStringLiteral("(on)");
            items << text;
        }
        return items;
    }
};

// Makes more stashes than the menu lists, one of them without a message, and compares the full
// menu with git's own list. It then shows the menu to see Shift swap an item for its alternate.
TEST_F(ToolbarMenusTest, TheStashMenuListsTheFirstFifteenStashesWithTheirAlternates)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    for (int i = 1; i <= 20; ++i) {
        // Each stash puts the file back to "0", so writing the next number is always a change that
        // git can stash.
        repo.write("a.txt", std::to_string(i));
        if (i == 18)
            repo.git({"stash", "-q"}); // a "WIP on main: …" stash
        else
            repo.git({"stash", "push", "-q", "-m", "experiment " + std::to_string(i)});
    }
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = toolbarOf(controller);
    QMenu* menu = opened(toolbar, toolbar->stashDropdownButton()->menu());

    QStringList expected{QStringLiteral("   Recent Stashes:")};
    // git lists the newest stash first, so subjects[0] is number 20 and subjects[2] is number 18,
    // the one without a message.
    const std::vector<std::string> subjects = repo.lines({"stash", "list", "--format=%s"});
    ASSERT_EQ(subjects.size(), 20u);
    for (size_t i = 0; i < 15; ++i) {
        const QString subject = QString::fromStdString(subjects[i]);
        // Section 1 onward is all that follows the first ": ", so "On main: experiment 20" becomes
        // "experiment 20"; a WIP subject is kept whole.
        const QString title = subject.startsWith(QLatin1String("WIP")) ? subject : subject.section(QStringLiteral(": "), 1);
        expected << title << title + QStringLiteral("(alt)");
    }
    expected << QStringLiteral("-") << QStringLiteral("Save Snapshot…") << QStringLiteral("Save Snapshot(alt)");
    EXPECT_EQ(layout(menu), expected);
    EXPECT_EQ(expected[1], QStringLiteral("experiment 20"));
    // After the heading at 0 each stash takes two places, the item and its alternate, so stash i
    // is at 1 + 2i. Index 5 is therefore stash 2, the WIP one.
    EXPECT_TRUE(expected[5].startsWith(QLatin1String("WIP on main: "))) << expected[5].toStdString();

    // Shift swaps each item for its alternate while it is held.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    // Actions 1 and 2 are the newest stash and its alternate; exactly one of the two is visible at
    // a time.
    EXPECT_TRUE(menu->actions()[1]->isVisible());
    EXPECT_FALSE(menu->actions()[2]->isVisible());
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // Sent straight to the menu, so the result does not depend on which window has the keyboard.
    QCoreApplication::sendEvent(menu, &altDown);
    EXPECT_FALSE(menu->actions()[1]->isVisible());
    EXPECT_TRUE(menu->actions()[2]->isVisible());
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &altUp);
    EXPECT_TRUE(menu->actions()[1]->isVisible());
    menu->hide();
}

// Checks the title rule on bare messages, with no repository needed.
TEST_F(ToolbarMenusTest, StashTitlesFollowTheirMessage)
{
    // Only the first "On main: " goes, so "On main: a: b" keeps its second colon; WIP messages and
    // those without a prefix stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"On main: experiment", "experiment"},
        {"WIP on main: 1234567 subject: more", "WIP on main: 1234567 subject: more"},
        {"plain", "plain"},
        {"On main: a: b", "a: b"},
    };
    for (const auto& [message, title] : cases)
        EXPECT_EQ(StashRevision::displayText(QString::fromUtf8(message)), QString::fromUtf8(title)) << message;
}

// Looks at the same menu before and after the git flow settings are written, so the section is
// shown to depend on them.
TEST_F(ToolbarMenusTest, TheBranchMenuHasAGitFlowSectionOnlyWithGitFlowSettings)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = toolbarOf(controller);
    QMenu* menu = toolbar->branchDropdownButton()->menu();
    EXPECT_EQ(layout(opened(toolbar, menu)), QStringList{QStringLiteral("New Branch…")});

    for (const auto& [key, value] : {std::pair{"branch.master", "main"}, std::pair{"branch.develop", "develop"},
                                     std::pair{"prefix.feature", "feature/"}, std::pair{"prefix.release", "release/"},
                                     std::pair{"prefix.hotfix", "hotfix/"}, std::pair{"prefix.versiontag", ""}})
        repo.git({"config", std::string("gitflow.") + key, value});
    // Moves HEAD without the index, which the tab's own status reads may hold.
    repo.git({"branch", "feature/x"});
    // The branch starts with the configured prefix "feature/", which is what brings in the Finish
    // item with its name.
    repo.git({"symbolic-ref", "HEAD", "refs/heads/feature/x"});
    // The tab still holds the old HEAD and settings, so it must be refreshed before the menu is
    // filled again.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    const QStringList expected{QStringLiteral("New Branch…"),     QStringLiteral("-"),
                               QStringLiteral("   Git Flow"),      QStringLiteral("Start Feature…"),
                               QStringLiteral("Start Release…"),   QStringLiteral("Start Hotfix…"),
                               QStringLiteral("Finish 'feature/x'…")};
    EXPECT_EQ(layout(opened(toolbar, menu)), expected);
}

// Opens the real menu and clicks the small help button inside the section heading, which is a
// widget in the menu and not an item to trigger.
TEST_F(ToolbarMenusTest, TheLeanBranchingHeaderOpensItsHelpPage)
{
    auto f = LeanSyncFixture::make({});
    RepositoryController* controller = openTab(*f->clone);
    ASSERT_TRUE(controller);
    // Collects the addresses that would be opened, so it has to exist before the click.
    OpenedUrls browser;
    DropdownButton* button = toolbarOf(controller)->branchDropdownButton();
    bool clicked = false;
    // The second function runs with the menu that the first one brought up. `clicked` carries the
    // outcome out, as the help button may not be found.
    ASSERT_TRUE(onPopup([&] { button->showMenu(); }, [&](QMenu* menu) {
        for (QAction* item : menu->actions())
            if (auto* header = qobject_cast<HeaderMenuItem*>(item); header && item->text() == "   Lean Branching")
                if (auto* help = header->defaultWidget()->findChild<QToolButton*>()) {
                    QTest::mouseClick(help, Qt::LeftButton);
                    clicked = true;
                }
        // Without a click nothing else would close the menu, so it is closed here and the
        // assertion after it reports the failure.
        if (!clicked)
            menu->close();
    }));
    ASSERT_TRUE(clicked);
    // Comparing the whole list also catches a page that is opened twice.
    EXPECT_EQ(browser.urls, QList<QUrl>{Consts::leanBranchingHelpUrl()});
    EXPECT_FALSE(button->menu()->isVisible());
}

// Runs each item in both forms. The plain ones must open a sheet and change nothing when canceled;
// the alternates must act on the repository with no sheet between.
TEST_F(ToolbarMenusTest, StashAndBranchItemsOpenTheirSheetsAndTheirAlternatesRunAtOnce)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    repo.write("a.txt", "stashed");
    repo.git({"stash", "push", "-q", "-m", "experiment"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = toolbarOf(controller);
    // Reads the file from disk on each call, so it shows what git has written; a file that cannot
    // be opened gives an empty string.
    const auto contents = [&repo] {
        QFile file(QString::fromStdString(repo.file("a.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    // The stash and branch items show their sheets, which Cancel closes.
    QStringList sheets;
    // Waits for the sheet, notes its class and cancels it. It then waits until the sheet is
    // destroyed, or the next search under the tab could find the old one.
    const auto cancelShownSheet = [&] {
        // A QPointer turns null when the sheet is deleted, which makes the wait at the end
        // possible.
        QPointer<KrelSheetController> sheet;
        EXPECT_TRUE(waitFor([&] {
            sheet = tabOf(controller)->findChild<KrelSheetController*>();
            return sheet && sheet->isVisible();
        }));
        if (!sheet)
            return;
        sheets << QString::fromLatin1(sheet->metaObject()->className());
        QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] { return sheet.isNull(); }));
    };
    // Fills the menu again on every call and gives null when no item fits. The alternate flag is
    // compared too, since a stash and its alternate have the same text.
    const auto item = [&](QMenu* menu, const QString& title, bool alternate) -> QAction* {
        for (QAction* action : opened(toolbar, menu)->actions())
            if (action->text() == title && isAlternate(action) == alternate)
                return action;
        return nullptr;
    };
    QMenu* stashes = toolbar->stashDropdownButton()->menu();
    for (const QString& title : {QStringLiteral("experiment"), QStringLiteral("Save Snapshot…")}) {
        ASSERT_TRUE(item(stashes, title, false)) << title.toStdString();
        item(stashes, title, false)->trigger();
        cancelShownSheet();
    }
    // Still the committed content: canceling the stash's sheet has not applied it.
    EXPECT_EQ(contents(), "0");
    QMenu* branches = toolbar->branchDropdownButton()->menu();
    ASSERT_TRUE(item(branches, QStringLiteral("New Branch…"), false));
    item(branches, QStringLiteral("New Branch…"), false)->trigger();
    cancelShownSheet();
    // The class names, in the order the items were triggered, prove that each item opened its own
    // sheet.
    EXPECT_EQ(sheets, (QStringList{"krel::ApplyStashController", "krel::SaveSnapshotController",
                                   "krel::CreateBranchWindowController"}));

    // Without their sheets: the stash is applied, then a snapshot keeps the changes and stashes them.
    ASSERT_TRUE(item(stashes, QStringLiteral("experiment"), true));
    item(stashes, QStringLiteral("experiment"), true)->trigger();
    // git writes the file before it has let go of the index: the snapshot waits for the apply to end.
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(contents(), "stashed");
    item(stashes, QStringLiteral("Save Snapshot"), true)->trigger();
    ASSERT_TRUE(waitForJobs(controller));
    // Applying a stash keeps it in the list, so the first stash and the new snapshot make two.
    EXPECT_EQ(repo.lines({"stash", "list"}).size(), 2u);
    // The changes are still in the file, so a snapshot, unlike a plain stash, does not take them
    // out of the working tree.
    EXPECT_EQ(contents(), "stashed");
}

// A screen reader's press on Stash and Branch does what a click does; their menus are the second action.
TEST_F(ToolbarMenusTest, AScreenReaderPressesStashAndBranchAsAClickDoes)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    // Leaves a change to stash, so the empty stash list at the end shows that Cancel stopped it
    // and not a lack of changes.
    repo.write("a.txt", "changed");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = toolbarOf(controller);
    const struct {
        DropdownButton* button;
        const char* name;
        const char* sheet;
    } cases[] = {{toolbar->stashDropdownButton(), "Stash", "krel::CreateStashController"},
                 {toolbar->branchDropdownButton(), "Branch", "krel::CreateBranchWindowController"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.button);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
        ASSERT_TRUE(accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        // The order counts: the press comes first and is the one carried out below, with the menu
        // as the second choice.
        ASSERT_EQ(actions, (QStringList{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()}));
        accessible->actionInterface()->doAction(actions.first());
        QPointer<KrelSheetController> sheet;
        ASSERT_TRUE(waitFor([&] {
            sheet = tabOf(controller)->findChild<KrelSheetController*>();
            return sheet && sheet->isVisible();
        }));
        EXPECT_EQ(QString::fromLatin1(sheet->metaObject()->className()), c.sheet);
        QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
        // The sheet must be gone before the next round, whose search would otherwise find it
        // again.
        ASSERT_TRUE(waitFor([&] { return sheet.isNull(); }));
    }
    // Neither sheet was confirmed, so there must be no stash and no second branch.
    EXPECT_EQ(repo.git({"stash", "list"}), "");
    EXPECT_EQ(repo.git({"branch", "--format=%(refname:short)"}), "main\n");
}

// Opening the menu asks for every known editor; only the one installed is listed, and nothing is
// logged until a launch fails.
TEST_F(ToolbarMenusTest, TheOpenInMenuListsInstalledEditorsQuietlyAndLogsAFailedLaunch)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    ProgramsOnPath bin;
    const std::string openedWith = bin.file("opened-with");
    // Stands in for the editor: it writes its arguments to a file, where the test can read what it
    // was started with.
    const std::string code = bin.add("code", "echo \"$@\" > '" + openedWith + "'\n");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    ToolbarManager* toolbar = toolbarOf(controller);
    // Starts after the tab is open, so warnings from opening it do not count against the menu.
    LogCapture log(LogLevel::Warning);
    QMenu* menu = opened(toolbar, toolbar->openInPopUpButton()->menu());
    // Searches the menu as it stands and does not fill it again, so an item can still be triggered
    // after its program has been removed.
    const auto item = [menu](const QString& title) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    ASSERT_TRUE(item("Open in Visual Studio Code")) << layout(menu).join(u',').toStdString();
    EXPECT_FALSE(item("Open in Zed"));
    item("Open in Visual Studio Code")->trigger();
    // The program runs on its own, so the file appears some time after the trigger. The exact
    // match shows that the repository's path was its only argument; the newline comes from echo.
    EXPECT_TRUE(waitFor([&] { return fileBytes(openedWith) == repo.path() + "\n"; })) << fileBytes(openedWith);
    EXPECT_TRUE(log.messages().isEmpty());

    // Uninstalled while the menu was open: logged, and said on the tab.
    QFile::remove(QString::fromStdString(code));
    // The menu is not filled again, so the item still refers to the removed program.
    item("Open in Visual Studio Code")->trigger();
    // Both errors are expected, in this order and with no others: the missing program, then the
    // message for the user.
    EXPECT_EQ(log.messages(LogLevel::Error), (QStringList{"Cannot find runner of external repo editor 'Visual Studio Code'.",
                                                          "Visual Studio Code is no longer installed."}));
}

// A launcher that is there but cannot run: the tab says so instead of seeming to do nothing.
TEST_F(ToolbarMenusTest, AnEditorThatCannotStartIsReportedOnTheTab)
{
    TestRepo repo;
    repo.commitFile("a.txt", "0", "first");
    ProgramsOnPath bin;
    const std::string code = bin.file("code");
    // The interpreter in the first line does not exist, so the system refuses to start the file
    // although it is there.
    writeFile(code, "#!/nonexistent/interpreter\n");
    // Without the right to execute, the file would not count as a program on the path, and the
    // menu would not offer it.
    QFile::setPermissions(QString::fromStdString(code), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QToolButton* openIn = toolbarOf(controller)->openInPopUpButton();
    // Uses a real click and popup, so the whole way from the button to the failed start is
    // covered.
    ASSERT_TRUE(chooseFromPopup([&] { QTest::mouseClick(openIn, Qt::LeftButton); },
                                QStringLiteral("Open in Visual Studio Code")));
    const auto errors = [&] { return tabOf(controller)->findChildren<ErrorWindowController*>(); };
    // Exactly one window: a second report of the same failure would make the wait fail.
    ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
    EXPECT_EQ(errors().front()->error().description(),
              "Visual Studio Code could not be started (" + QString::fromStdString(code) + ").");
}

TEST_F(ToolbarMenusTest, OpenProjectFileReportsAnEditorThatCannotStart)
{
    // Needs an environment that another test prepares before it starts this one; in an ordinary
    // run the variable is not set and the test is skipped.
    if (qEnvironmentVariableIsEmpty(brokenEditorVariable))
        GTEST_SKIP() << "started by FileTreeOpen.AnEditorThatCannotStartIsReported";
    TestRepo repo;
    // The menu offers to open a project file that the repository has, so this file brings in the
    // item chosen below.
    repo.commitFile("Package.swift", "// swift-tools-version:5.9\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QToolButton* openIn = toolbarOf(controller)->openInPopUpButton();
    ASSERT_TRUE(chooseFromPopup([&] { QTest::mouseClick(openIn, Qt::LeftButton); }, QStringLiteral("Open Package.swift")));
    const auto errors = [&] { return tabOf(controller)->findChildren<ErrorWindowController*>(); };
    ASSERT_TRUE(waitFor([&] { return errors().size() == 1; }));
    const QString shown = errors().front()->error().description();
    // Only the start and one word are compared, leaving the rest of the reason free to vary.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("“Package.swift” could not be opened: "))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("terminal"))) << shown.toStdString();
}

// Puts its own workspaces into the session, opens a window on them, and checks the caption and the
// nesting of the menu.
TEST_F(ToolbarMenusTest, WorkspacesNestByTheirPathAndTheActiveOneNamesTheItem)
{
    // The session belongs to the window manager and not to this test, so a copy is kept and put
    // back at the end.
    const Session saved = manager().session;
    Session session = saved;
    // "Work" and "work" differ only in case and must share one submenu, named as the first of them
    // spells it.
    session.workspaces = {Workspace{QStringLiteral("Work/Frontend"), {}, -1},
                          Workspace{QStringLiteral("work/Backend"), {}, -1}, Workspace{QStringLiteral("Home"), {}, -1}};
    // Index 0 is Work/Frontend, so the caption is its last path part, "Frontend", and the same
    // entry is checked in the submenu.
    session.activeWorkspaceIndex = 0;
    manager().session = session;
    KrelWindowController* tab = manager().openNewWindow();
    ToolbarManager* toolbar = tab->mainWindow()->toolbarManager();
    EXPECT_EQ(toolbar->caption(QStringLiteral("workspaces")), QStringLiteral("Frontend"));
    QMenu* menu = opened(toolbar, toolbar->workspacesPopUpButton()->menu());
    // Six entries at the top level, since a submenu counts as one; the check on the second filling
    // relies on that number.
    EXPECT_EQ(layout(menu), (QStringList{QStringLiteral("   Workspaces:"), QStringLiteral("-"),
                                         QStringLiteral("Work>[Frontend(on),Backend]"), QStringLiteral("Home"),
                                         QStringLiteral("-"), QStringLiteral("Configure…")}));
    // Rebuilt, not appended to.
    EXPECT_EQ(layout(opened(toolbar, menu)).size(), 6);
    manager().session = saved;
}

} // namespace
} // namespace krel::test
