// What a screen reader finds on each sheet the repository's menus and the window's actions open:
// every button, check box and field must be named.

#include "ContextMenusTestSupport.h"

#include "Sheets/Confirmation.h"
#include "Commands/CommandSupport.h"
#include "Accounts/AccountsFeature.h"
#include "Accounts/AccountsWindowController.h"
#include "Accounts/AddServiceWindowController.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "Accounts/SshKeys/GenerateSshKeyController.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Commands/Branch/TrackRemoteBranchController.h"
#include "Commands/CommandPanels.h"
#include "Commands/Checkout/CheckoutAndSyncController.h"
#include "Commands/Lfs/GitLfsTrackController.h"
#include "Commands/Lfs/GitLfsTransferController.h"
#include "Commands/Lfs/Status/GitLfsStatusController.h"
#include "Commands/Stash/CreatePartialStash.h"
#include "Feedback/ShowFeedbackSheetCommand.h"
#include "CustomCommands/EditCustomCommandActionWindowController.h"
#include "CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Commands/Flow/GitFlowFinishController.h"
#include "Commands/Flow/GitflowInitController.h"
#include "Commands/LeanBranching/LeanBranchingFinishController.h"
#include "Commands/LeanBranching/LeanBranchingStartController.h"
#include "Merger/EditCustomMergeToolController.h"
#include "Preferences/PreferencesFeature.h"
#include "ui/GivenServices.h"
#include "Preferences/PreferencesWindowController.h"
#include "Commands/Remote/Push/AddCustomRefspecController.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "Sheets/ErrorWindowController.h"
#include "Sheets/KrelSheetController.h"
#include "Toolbar/ToolbarMenus.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "platform/UserDefaults.h"
#include "ui/AccessibleNames.h"
#include "ui/FocusPath.h"
#include "ui/PanelStub.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace krel::test {
namespace {

// The fixture runs the chosen commands for real, so menu items and window actions open actual
// sheets. Its helpers share one convention: a walk returns a text of problems, and an empty text
// means the sheet passed. Tests compare that text with "" and attach the row, item or action to
// the message, so a failing sheet is reported and the walk goes on to the next one.
class SheetWalkTest : public ContextMenusTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the calls after it add services and switches to
        // what it has prepared.
        ContextMenusTest::SetUp();
        // This suite runs alone in its process: the real sheets stay installed.
        installAccounts(UserDefaults::standard());
        giveWindowCommands();
        followGitPreference();
        giveWindowsPreferences();
        // The sheets behind the showBenchmarkSheet and showFeedbackSheet actions come from
        // services of their own, which are added here so that the first test can walk them.
        changeServices(ShowRepositoryBenchmark::addTo);
        changeServices(ShowFeedbackSheetCommand::addTo);
        runCommands = true;
    }

    // A patch adding new.txt, written into `folder`: Apply Patch's answer to its file panel.
    static QString newFilePatch(TempDir& folder)
    {
        // The hunk header "-0,0 +1" takes no line from the old side and adds one on the new side,
        // matching the single "+new" line. The returned path points into `folder`, so the caller
        // must keep that folder alive for as long as the path is used.
        writeFile(folder.file("new.patch"), "diff --git a/new.txt b/new.txt\nnew file mode 100644\n--- /dev/null\n"
                                            "+++ b/new.txt\n@@ -0,0 +1 @@\n+new\n");
        return QString::fromStdString(folder.file("new.patch"));
    }

    // A shown sheet of that class, other than those of `before`.
    template <class Sheet>
    static Sheet* shownSheet(const QList<QPointer<KrelSheetController>>& before = {})
    {
        // Searches the application's widgets again on every poll, because a sheet may appear some
        // time after the action that asked for it. The cast also accepts subclasses, so
        // KrelSheetController matches whatever sheet is visible. If several match in one pass, the
        // last one found is returned; if none shows up before the wait ends, the result is null.
        Sheet* shown = nullptr;
        waitFor([&] {
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* sheet = qobject_cast<Sheet*>(widget); sheet && sheet->isVisible() && !before.contains(sheet))
                    shown = sheet;
            return shown != nullptr;
        });
        return shown;
    }

    // A snapshot for telling new sheets from old ones. It holds QPointers, which turn null when
    // their sheet is deleted, so a new sheet that happens to get the same address is not taken for
    // an old one.
    static QList<QPointer<KrelSheetController>> shownSheets()
    {
        QList<QPointer<KrelSheetController>> shown;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* sheet = qobject_cast<KrelSheetController*>(widget); sheet && sheet->isVisible())
                shown << sheet;
        return shown;
    }

    // The unnamed controls of the sheet that `open` shows, and what of it still says it is loading
    // once loaded; the sheet is then left with Cancel, or with its one button where it has no
    // Cancel, or with Escape where it has no button.
    template <class Sheet = KrelSheetController>
    static QString unnamedOnSheet(const std::function<void()>& open)
    {
        // The snapshot has to come before open(): taken afterwards, it would contain the new
        // sheet, and shownSheet would then pass over it.
        const QList<QPointer<KrelSheetController>> before = shownSheets();
        open();
        // The sheet this opened, not one still closing from before.
        KrelSheetController* sheet = shownSheet<Sheet>(before);
        // This also catches an ASSERT that fails inside `open`. Such an ASSERT leaves the lambda
        // alone, not the test, so the walk arrives here with nothing opened and the caller's
        // comparison with "" fails.
        if (!sheet)
            return QStringLiteral("no sheet");
        QStringList problems = unnamedControls(sheet);
        // Once loaded, nothing of the sheet still says it is loading.
        QPointer<KrelSheetController> guard(sheet);
        // Two waits in a row: first for the operation to end, with a limit of 20000, then for the
        // loading texts to go. A sheet that is deleted meanwhile satisfies both at once through
        // the null guard, so the line below reads `sheet` just when it still exists. If the first
        // wait runs out, the loading texts are not looked at.
        if (waitFor([&] { return !guard || !guard->isOperationInProgress(); }, 20000) &&
            !waitFor([&] { return !guard || stillSaysLoading(guard).isEmpty(); }))
            problems << stillSaysLoading(sheet);
        // The findings are joined before the sheet is closed, because both the early return and
        // the "did not close" message need them when the sheet may no longer be there.
        const QString found = problems.join(u", ");
        // A sheet that ended by itself meanwhile is gone: nothing is left to close.
        if (!guard)
            return found;
        QPushButton* leave = sheet->cancelButton && sheet->cancelButton->isVisible() ? sheet->cancelButton : sheet->submitButton;
        if (leave)
            QTest::mouseClick(leave, Qt::LeftButton);
        else
            QTest::keyClick(sheet, Qt::Key_Escape);
        // A deleted sheet counts as closed, just like a hidden one. When the wait fails the guard
        // is still set, so its class name can be read. The added text makes the result non-empty
        // even if every control had a name, and so a sheet that stays open fails its case too.
        if (!waitFor([&] { return !guard || !guard->isVisible(); }))
            return found + QStringLiteral(" (%1 did not close)").arg(QString::fromLatin1(guard->metaObject()->className()));
        return found;
    }

    // Null when the window is not exposed in time. The tests assert on the result before they open
    // anything, since the sheets and the keyboard focus depend on a window that is really on
    // screen.
    static MainWindow* shownWindow(SidebarController* sidebar)
    {
        auto* window = qobject_cast<MainWindow*>(sidebar->window());
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    // Each sheet made and shown on `window`, as the feature that opens it does.
    static void expectNamedControls(const std::vector<std::function<KrelSheetController*()>>& sheets, QWidget* window)
    {
        // The sheet is made inside the lambda, after unnamedOnSheet has taken its snapshot. Its
        // class name is copied at that moment because the sheet may be deleted by the time the
        // failure message is written.
        for (const auto& make : sheets) {
            QString name;
            const QString found = unnamedOnSheet([&] {
                KrelSheetController* sheet = make();
                name = QString::fromLatin1(sheet->metaObject()->className());
                sheet->showSheet(window);
            });
            EXPECT_EQ(found.toStdString(), "") << name.toStdString();
        }
    }
};

// One window serves the whole walk: sidebar menus, the commit menu, window actions, the toolbar's
// Stash menu, and then sheets built directly. The order works because the sheets are left without
// carrying out their command. For example, "Delete 'develop'…" is opened in the middle of the
// list, and later cases still select develop.
TEST_F(SheetWalkTest, EverySheetOfTheMenusAndTheWindowNamesItsControls)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    MainWindow* window = shownWindow(sidebar);
    ASSERT_TRUE(window);

    // `rows` holds the outline rows to select, each written as its path with " > "; more than one
    // row means a multiple selection. `item` is the path through the menu: {"Push 'develop' to",
    // "origin…"} opens the submenu and then chooses its entry, while a single text is an item of
    // the menu itself.
    struct SidebarCase {
        QStringList rows;
        QStringList item;
    };
    const SidebarCase sidebarCases[] = {
        {{"Branches > develop"}, {"Rename 'develop'…"}},
        {{"Branches > develop"}, {"Merge into 'main'…"}},
        {{"Branches > develop"}, {"Rebase on 'develop'…"}},
        {{"Branches > develop"}, {"Interactively Rebase on 'develop'…"}},
        {{"Branches > develop"}, {"Push 'develop' to", "origin…"}},
        {{"Branches > develop"}, {"Git Flow", "Start Feature…"}},
        {{"Branches > develop"}, {"Delete 'develop'…"}},
        {{"Remotes"}, {"Add New Remote…"}},
        {{"Remotes > origin"}, {"Fetch origin…"}},
        {{"Remotes > origin"}, {"Edit origin…"}},
        {{"Remotes > origin > develop"}, {"Pull 'origin/develop' into 'main'…"}},
        {{"Remotes > origin > develop"}, {"Delete 'origin/develop'…"}},
        {{"Tags > v1.0"}, {"Push 'v1.0' to", "origin…"}},
        {{"Tags > v1.0"}, {"Delete 'v1.0'…"}},
        {{"Tags > v2.0"}, {"Show 'v2.0' Details…"}},
        {{"Stashes > fix typo"}, {"Apply 'fix typo'…"}},
        {{"Stashes > fix typo"}, {"Rename 'fix typo'…"}},
        {{"Stashes > fix typo"}, {"Delete 'fix typo'…"}},
        {{"Submodules"}, {"Add New Submodule…"}},
        {{"Remotes > origin > develop"}, {"Checkout 'origin/develop'"}},
        {{"Branches > develop", "Branches > main"}, {"Push 2 Branches to", "origin…"}},
        {{"Branches > develop", "Branches > main"}, {"Delete 2 Branches…"}},
        {{"Tags > v1.0", "Tags > v2.0"}, {"Push 2 Tags to", "origin…"}},
        {{mainWorktreeRow(sidebar) + " > my tree"}, {"Delete 'my tree'…"}},
    };
    for (const SidebarCase& c : sidebarCases) {
        // If the menu is missing, the ASSERT ends this lambda and the case is reported as "no
        // sheet"; the remaining cases still run.
        const QString found = unnamedOnSheet([&] {
            QMenu* menu = openSidebarMenu(sidebar, c.rows);
            ASSERT_TRUE(menu) << c.rows.join(", ").toStdString();
            choose(menu, c.item);
        });
        EXPECT_EQ(found.toStdString(), "") << c.rows.join(", ").toStdString() << " › " << c.item.join(" › ").toStdString();
    }

    // These items are chosen on main~1, the parent of main's tip, so that "to Here" names a commit
    // other than the one main already points to.
    const QStringList revisionItems[] = {{"Reset 'main' to Here…"},
                                         {"Checkout Commit…"},
                                         {"Cherry-pick Commit…"},
                                         {"Revert Commit…"},
                                         {"Save as Patch…"},
                                         {"Interactive Rebase", "Interactively Rebase 'main' to Here…"}};
    for (const QStringList& item : revisionItems) {
        const QString found = unnamedOnSheet([&] {
            QMenu* menu = openRevisionMenu(sidebar->repositoryController(), {sha("main~1")});
            ASSERT_TRUE(menu);
            choose(menu, item);
        });
        EXPECT_EQ(found.toStdString(), "") << item.join(" › ").toStdString();
    }

    // Names under which the window's actions are looked up. An action that triggers but shows
    // nothing is reported as "no sheet".
    const char* actions[] = {"showFetchSheet",        "showPullSheet",          "showPushSheet",
                             "showCreateBranchSheet", "showCreateTagSheet",     "saveStash",
                             "applyPatch",            "showAddWorktreeSheet",   "showCloneSheet",
                             "showAccountsSheet",     "showConfigureSshKeysSheet", "showConfigureWorkspacesSheet",
                             "showRepositorySettingsSheet",
                             "showBenchmarkSheet",    "showFeedbackSheet",      "showRepositoryStatisticsSheet"};
    {
        // Apply Patch asks for its file first.
        TempDir patches;
        // The stub answers the file panel with a path into `patches`, so the folder is declared
        // first and is destroyed after the stub. Both must last for the whole loop, in which
        // "applyPatch" is one of many actions.
        const PanelStub openPanel(CommandPanels::openFile, newFilePatch(patches));
        for (const char* name : actions) {
            const QString found = unnamedOnSheet([&] { window->actions()->action(QString::fromLatin1(name))->trigger(); });
            EXPECT_EQ(found.toStdString(), "") << name;
        }
    }

    // The toolbar's Stash menu, as its button fills it.
    RepositoryController* tab = sidebar->repositoryController();
    // The menu is local to the lambda and is destroyed when it returns, which is before the search
    // for the sheet begins. The sheet therefore has to outlive the menu it was chosen from.
    EXPECT_EQ(unnamedOnSheet([&] {
                  QMenu stash;
                  ToolbarMenus::fillStashMenu(&stash, *tab);
                  choose(&stash, {"Save Snapshot…"});
              }).toStdString(),
              "");

    // The partial stash sheet, as the changed-file list's menu opens it.
    EXPECT_EQ(unnamedOnSheet([&] { CreatePartialStash::execute(CommandSupport::hostOf(tab), {}); }).toStdString(), "");

    // The LFS sheets as the LFS menu makes them, the error sheet, and the git-flow, lean-branching
    // and checkout-and-sync sheets as their commands make them.
    const GitModulePtr module = sidebar->repositoryController()->document()->gitModule();
    // The sheets below call front() on the remote branches, which is undefined on an empty list,
    // so the assertion comes first.
    const RepositoryReferencesPtr references = tab->document()->repositoryData()->references;
    ASSERT_TRUE(references && !references->remoteBranches().isEmpty());
    // The git-flow finish, lean-branching start and checkout-and-sync sheets take the branch
    // object itself, not its name, so it is looked up once here.
    LocalBranchPtr develop;
    for (const LocalBranchPtr& branch : references->localBranches())
        if (branch->name() == QStringLiteral("develop"))
            develop = branch;
    ASSERT_TRUE(develop);
    // The lambdas capture the locals of this test by reference. That is sound because
    // expectNamedControls calls them before it returns and keeps none of them.
    expectNamedControls({[&] { return new GitLfsTransferController(GitLfsTransferController::Kind::pull, CommandSupport::hostOf(tab)); },
                         [&] { return new GitLfsTransferController(GitLfsTransferController::Kind::fetch, CommandSupport::hostOf(tab)); },
                         [&] { return new GitLfsStatusController(module); },
                         [&] { return new GitLfsTrackController(module, QStringLiteral("*.png")); },
                         [] { return new AddCustomRefspecController(QStringLiteral("origin"), QStringLiteral("main"), {}); },
                         [&] { return new OpenRepositoryAlertController(module->path()); },
                         [] {
                             return new RunSharedCustomCommandConfirmationController(QStringLiteral("repo"),
                                                                                     CustomCommand());
                         },
                         [&] { return new GitflowInitController(module, references->localBranches()); },
                         [&] {
                             return new GitFlowFinishController(module, GitFlowBranchKind::feature,
                                                                references->localBranches(), develop);
                         },
                         [&] { return new LeanBranchingStartController({module, {}, false, *references}, develop); },
                         [&] { return new LeanBranchingFinishController(module, *references, {}); },
                         [&] {
                             return new TrackRemoteBranchController({module, {}, false, *references},
                                                                    references->remoteBranches().front());
                         },
                         [&] {
                             return new CheckoutAndSyncController(module, develop, references->remoteBranches().front(),
                                                                  {}, false);
                         },
                         [] {
                             return new ErrorWindowController(
                                 ResultError(ResultError::Kind::generic, QStringLiteral("remote: denied")));
                         }},
                        window);
}

// From the keyboard alone: the keys start in the first field (on Submit when there is none), Tab
// goes through the fields as they read, then Cancel and Submit, and round again, with no field
// keeping the key; Escape leaves the sheet and the window has the keys again.
TEST_F(SheetWalkTest, EachSheetOfTheRepositoryMenusTakesTheKeyboardAlone)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    MainWindow* window = shownWindow(sidebar);
    ASSERT_TRUE(window);

    // `startsOn` names the field the keys start in where that is not the first one.
    const auto problemsOnSheet = [&](const std::function<void()>& open, const QString& startsOn = {}) {
        // Unlike unnamedOnSheet, this walk takes no snapshot of earlier sheets. It relies on the
        // previous case having closed its sheet, and then follows the keyboard to find the one to
        // examine.
        open();
        if (!shownSheet<KrelSheetController>())
            return QStringLiteral("no sheet");
        // The sheet with the keys: one may open another over itself, as Accounts does without accounts.
        const auto focused = [] { return QApplication::focusWidget(); };
        KrelSheetController* sheet = nullptr;
        // Being visible is not enough: the sheet must be the active window and the focused widget
        // must lie inside it, otherwise the Tab presses below would go somewhere else.
        if (!waitFor([&] {
                sheet = qobject_cast<KrelSheetController*>(QApplication::activeWindow());
                return sheet && focused() && sheet->isAncestorOf(focused());
            })) {
            // Clears the screen for the next case. Every turn cancels one visible sheet, including
            // any that were stacked beneath, and the loop ends when shownSheet finds none within
            // its wait.
            while (KrelSheetController* shown = shownSheet<KrelSheetController>())
                shown->cancelSheet();
            return QStringLiteral("the keys are not on a sheet");
        }
        // Escape may delete the sheet. After that key is sent, the code asks `guard` and the
        // pointers in `beneath`, and no longer touches `sheet` or the widgets in `round`.
        QPointer<KrelSheetController> guard(sheet);
        // Gives texts such as "QPushButton 'Cancel'": the class alone does not tell one button
        // from another, so a button's text is added.
        const auto name = [](const QWidget* widget) {
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            return QString::fromLatin1(widget->metaObject()->className())
                 + (button ? " '" + button->text() + "'" : QString());
        };
        const auto isButton = [&](const QWidget* widget) {
            return widget == sheet->cancelButton || widget == sheet->submitButton;
        };
        QStringList problems;
        QWidget* start = focused();
        std::vector<QWidget*> round{start};
        // Collects the stops of one full turn. With fields A and B, Cancel and Submit, starting on
        // A, the first three presses add B, Cancel and Submit, and the fourth returns to A and
        // ends the loop. The limit of 40 is for a turn that never comes back: if B kept the key,
        // it would be added again and again, and the check below would name it.
        for (int presses = 0; presses < 40; ++presses) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            if (focused() == start)
                break;
            round.push_back(focused());
        }
        if (focused() != start)
            problems << "Tab stays in " + name(focused());
        // The round as it reads: from the first widget after the last button (Submit, Cancel while
        // Submit is disabled).
        const auto last = std::find_if(round.rbegin(), round.rend(), isButton);
        // base() of the reverse iterator is the position just after the last button found. If the
        // keys start on B, the round is B, Cancel, Submit, A; the last button is Submit, base() is
        // A, and the rotation gives A, B, Cancel, Submit. If the round already ends with a button,
        // base() is the end and nothing moves. Without any button the order stays as it was
        // collected.
        if (last != round.rend())
            std::rotate(round.begin(), last.base(), round.end());
        // Without a field, the keys start on Submit, so that Return does the default.
        const bool submitInRound = std::find(round.begin(), round.end(), sheet->submitButton.data()) != round.end();
        // A sheet that destroys or trusts starts on its safe answer, whatever fields it has.
        QWidget* first = Confirmation::safeAnswer(sheet)                        ? Confirmation::safeAnswer(sheet)
                         : isButton(round.front()) && submitInRound ? sheet->submitButton.data()
                                                                    : round.front();
        // Once a button has been passed, any other widget is out of place. In the round A, Cancel,
        // B, Submit, the flag is set at Cancel and B is reported.
        bool afterButtons = false;
        for (const QWidget* widget : round) {
            if (isButton(widget))
                afterButtons = true;
            else if (afterButtons)
                problems << name(widget) + " comes after the buttons";
        }
        // The computed `first` counts just when the caller gave no name. With a name, the
        // accessible name of the starting widget decides instead, so the check fits a sheet that
        // deliberately starts further down.
        if (startsOn.isEmpty() && start != first)
            problems << "the keys start on " + name(start) + ", not on " + name(first);
        if (!startsOn.isEmpty() && QAccessible::queryAccessibleInterface(start)->text(QAccessible::Name) != startsOn)
            problems << "the keys start on " + name(start) + ", not on " + startsOn;
        // By default the links of a QLabel answer to the pointer alone, so a visible label with a
        // link has to be among the stops of the round to be usable from the keyboard.
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QLatin1String("<a "))
                && std::find(round.begin(), round.end(), label) == round.end())
                problems << "Tab never reaches the link " + label->text();
        // The windows beneath are gathered while the sheet still exists, because its parents
        // cannot be asked for once it is deleted. They are in order from nearest to farthest. One
        // window may be listed several times, which does no harm when searching for the first
        // visible one.
        std::vector<QPointer<QWidget>> beneath;
        for (QWidget* below = sheet->parentWidget(); below; below = below->parentWidget())
            beneath.emplace_back(below->window());
        // Created before Escape is pressed, since it is asked afterwards which way the keys went
        // while the sheet was closing.
        const FocusPath path;
        QTest::keyClick(focused(), Qt::Key_Escape);
        // The nearest window still shown beneath gets the keys back, straight to one of its controls.
        const auto nearest = [&]() -> QWidget* {
            // Evaluated anew on each poll, because a window beneath may itself close together with
            // the sheet; the next one up the chain is then the one that should get the keys.
            for (const QPointer<QWidget>& below : beneath)
                if (below && below->isVisible())
                    return below;
            return nullptr;
        };
        // The checks build on each other, so just the first failure is reported. A sheet that
        // stays open keeps the keys, and the path of the keys can be judged only when nearest()
        // has given a window.
        if (!waitFor([&] { return !guard || !guard->isVisible(); }))
            problems << QStringLiteral("Escape leaves it open");
        else if (!waitFor([&] { return nearest() && QApplication::activeWindow() == nearest(); }))
            problems << QStringLiteral("the window beneath does not get the keys back");
        else if (const QString strays = path.strays(nearest()); !strays.isEmpty())
            problems << "the keys went by " + strays;
        return problems.join(", ");
    };

    struct SidebarCase {
        QStringList rows;
        QStringList item;
    };
    // A branch name with a slash is shown as nested rows: feature/a is the row "Branches > feature
    // > a", while its menu item carries the full name.
    const SidebarCase sidebarCases[] = {
        {{"Branches > develop"}, {"Rename 'develop'…"}},
        {{"Branches > develop"}, {"Delete 'develop'…"}},
        {{"Branches > develop"}, {"Push 'develop' to", "origin…"}},
        {{"Remotes"}, {"Add New Remote…"}},
        {{"Remotes > origin"}, {"Fetch origin…"}},
        {{"Remotes > origin"}, {"Edit origin…"}},
        {{"Remotes > origin > develop"}, {"Pull 'origin/develop' into 'main'…"}},
        {{"Remotes > origin > develop"}, {"Delete 'origin/develop'…"}},
        {{"Tags > v1.0"}, {"Delete 'v1.0'…"}},
        {{"Stashes > fix typo"}, {"Apply 'fix typo'…"}},
        {{"Stashes > fix typo"}, {"Rename 'fix typo'…"}},
        {{"Stashes > fix typo"}, {"Delete 'fix typo'…"}},
        {{"Branches > develop"}, {"Git Flow", "Start Feature…"}},
        {{"Branches > develop"}, {"Git Flow", "Start Release…"}},
        {{"Branches > develop"}, {"Git Flow", "Start Hotfix…"}},
        {{"Branches > feature > a"}, {"Git Flow", "Finish feature/a…"}},
        {{"Branches > release > 1.0"}, {"Git Flow", "Finish release/1.0…"}},
    };
    for (const SidebarCase& c : sidebarCases) {
        const QString problems = problemsOnSheet([&] {
            QMenu* menu = openSidebarMenu(sidebar, c.rows);
            ASSERT_TRUE(menu) << c.rows.join(", ").toStdString();
            choose(menu, c.item);
        });
        EXPECT_EQ(problems.toStdString(), "") << c.rows.join(", ").toStdString() << " › " << c.item.join(" › ").toStdString();
    }
    // An empty `startsOn` leaves the starting field to the general rule in problemsOnSheet; a text
    // is the accessible name of the field expected to have the keys.
    struct ActionCase {
        const char* action;
        QString startsOn = {};
    };
    // The clone sheet starts on the URL, what the user came to type; the account above is optional.
    const ActionCase actionCases[] = {
        {"showFetchSheet"}, {"showPullSheet"}, {"showPushSheet"}, {"showCreateBranchSheet"}, {"showCreateTagSheet"},
        {"saveStash"}, {"applyPatch"}, {"showAddWorktreeSheet"}, {"showCloneSheet", "Repository URL"},
        {"showAccountsSheet"}, {"showRepositorySettingsSheet"}};
    // Apply Patch asks for its file first.
    TempDir patches;
    {
        const PanelStub openPanel(CommandPanels::openFile, newFilePatch(patches));
        for (const ActionCase& c : actionCases) {
            const QString problems = problemsOnSheet(
                [&] { window->actions()->action(QString::fromLatin1(c.action))->trigger(); }, c.startsOn);
            EXPECT_EQ(problems.toStdString(), "") << c.action;
        }
    }
    // Escape left everything as it was: the finished branches, the patch, the worktrees.
    EXPECT_EQ(std::ranges::count(mainRepo().git({"branch", "--list", "feature/a", "release/1.0"}), '\n'), 2);
    // new.txt is the file that the patch from newFilePatch would add, so its absence shows that
    // Escape left the Apply Patch sheet without applying it.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(mainRepo().file("new.txt"))));
    // `git worktree list` prints one line per worktree, so two line ends mean the main worktree
    // and one linked to it; a third would come from the add-worktree sheet.
    EXPECT_EQ(std::ranges::count(mainRepo().git({"worktree", "list"}), '\n'), 2) << "only the fixture's worktrees";

    // Initializing git-flow, as the add button's menu offers it where it is not set up.
    const RepositoryReferencesPtr references = sidebar->repositoryController()->document()->repositoryData()->references;
    // Built directly because this repository's menus already offer the git-flow start and finish
    // items, not the one for setting it up.
    EXPECT_EQ(problemsOnSheet([&] {
                  (new GitflowInitController(sidebar->repositoryController()->document()->gitModule(),
                                             references->localBranches()))
                      ->showSheet(window);
              }).toStdString(),
              "");

    // The login sheet, chosen on the add-account sheet with the keys alone, gives them back to it.
    QPointer<KrelSheetController> addAccount;
    const QString loginProblems = problemsOnSheet(
        [&] {
            // Opens two sheets in turn, so that problemsOnSheet examines the upper one and the
            // add-account sheet is the window beneath it that must get the keys back.
            window->actions()->action(QStringLiteral("showAccountsSheet"))->trigger();
            addAccount = shownSheet<AddServiceWindowController>();
            ASSERT_TRUE(addAccount);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Without this wait problemsOnSheet could run while the add-account sheet is still
            // active. That is also a sheet with the keys, so it would be examined in place of the
            // login sheet.
            ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() != addAccount; }));
        });
    EXPECT_EQ(loginProblems.toStdString(), "");
    // The QPointer would be null had the add-account sheet been deleted along with the login
    // sheet.
    ASSERT_TRUE(addAccount);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // One Escape on the add-account sheet has to lead all the way back to the main window, with no
    // sheet in between holding the keys.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == window; }));
}

TEST_F(SheetWalkTest, SheetsOpenedFromTheAccountsAndSshKeysSheetsNameTheirControls)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    MainWindow* window = shownWindow(sidebar);
    ASSERT_TRUE(window);

    window->actions()->action(QStringLiteral("showAccountsSheet"))->trigger();
    auto* accounts = shownSheet<AccountsWindowController>();
    ASSERT_TRUE(accounts);
    // The accounts sheet stays open beneath and is in the snapshot, so it is not mistaken for the
    // new one. Naming the class also keeps any other sheet from passing as the one expected.
    EXPECT_EQ(unnamedOnSheet<AddServiceWindowController>([&] { QTest::mouseClick(accounts->addButton(), Qt::LeftButton); })
                  .toStdString(),
              "");
    accounts->cancelSheet();

    window->actions()->action(QStringLiteral("showConfigureSshKeysSheet"))->trigger();
    auto* keys = shownSheet<ConfigureSshKeysController>();
    ASSERT_TRUE(keys);
    // The button is found by its text, so a changed caption stops the test at the assertion below
    // instead of clicking a null pointer.
    QPushButton* generate = nullptr;
    for (QPushButton* button : keys->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Generate New…"))
            generate = button;
    ASSERT_TRUE(generate);
    EXPECT_EQ(unnamedOnSheet<GenerateSshKeyController>([&] { QTest::mouseClick(generate, Qt::LeftButton); }).toStdString(),
              "");
    keys->cancelSheet();
}

TEST_F(SheetWalkTest, TheEditorSheetsOfThePreferencesNameTheirControls)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    MainWindow* window = shownWindow(sidebar);
    ASSERT_TRUE(window);
    auto command = std::make_shared<CustomCommand>();
    // These editors are made and shown on the main window directly, so the test does not depend on
    // the way through the preferences panes.
    expectNamedControls({[] { return new EditCustomMergeToolController(QString(), {}, true); },
                         [] {
                             // The editor is given a text box, a check box and a dropdown, so that
                             // it is walked with controls to edit and not with an empty list.
                             return new EditCustomCommandUIControlsWindowController(
                                 {CustomCommandControl::genericTextBox("Text"),
                                  CustomCommandControl::checkBox("Force", false),
                                  CustomCommandControl::dropdown("Branch", "refs/heads/")});
                         },
                         [&] {
                             return new EditCustomCommandActionWindowController(
                                 command, CustomCommandAction::process(QStringLiteral("$git"), QStringLiteral("log"), false, false),
                                 true);
                         }},
                        window);
}

TEST_F(SheetWalkTest, EveryPreferencesPaneNamesItsControls)
{
    // The preferences are a window, not a sheet, so unnamedOnSheet does not fit here and
    // unnamedControls is called on the window once per pane.
    PreferencesWindowController* preferences = PreferencesWindowController::shared();
    preferences->showPreferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preferences));
    for (QAction* pane : preferences->toolbar()->actions()) {
        // Clicks the toolbar's own button for the pane, as a user would, instead of triggering the
        // action.
        QTest::mouseClick(preferences->toolbar()->widgetForAction(pane), Qt::LeftButton);
        // Lets the pane change finish before the controls are read; otherwise the previous pane
        // might be judged under the new pane's name.
        QApplication::processEvents();
        EXPECT_EQ(unnamedControls(preferences).join(u", ").toStdString(), "") << pane->text().toStdString();
    }
    // The controller is a shared instance, so the test closes its window and does not delete it.
    preferences->close();
}

} // namespace
} // namespace krel::test
