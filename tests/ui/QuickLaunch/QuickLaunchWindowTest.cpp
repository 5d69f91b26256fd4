/*
 * Drives the Quick Launch palette the way a user does, by typing into its query field and pressing
 * keys, and checks what the palette shows and what it sets off. The fixture opens a repository in
 * a tab and puts a palette on it; tests of the toolbar and the shortcut let the application open
 * the palette instead. Typing filters the list after a short delay and commands finish later
 * still, so results are awaited with waitFor. Choosing a command that needs an argument turns it
 * into a badge and the list then offers values for it.
 */
#include "Git/RepositoryList/RepositoryList.h"
#include "QuickLaunch/QuickLaunch.h"
#include "QuickLaunch/QuickLaunchListModel.h"
#include "QuickLaunch/QuickLaunchRowDelegate.h"
#include "QuickLaunch/QuickLaunchWindowController.h"
#include "Sheets/ErrorWindowController.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "platform/PreferenceKey.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "ui/Accounts/OpenedUrls.h"
#include "ui/Screenshots.h"
#include "Appearance/Theme.h"
#include "Git/Remotes/Remote.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Window/WindowActions.h"
#include "ui/GivenServices.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolBar>
#include <QToolButton>

namespace krel::test {
namespace {

// Holds one open repository with three branches, the initial one, "feature" and "fix", and at most
// one palette that it watches. Tests that change state shared by the application, such as the
// session or the defaults, put the old value back themselves.
class QuickLaunchWindowTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        repo_.commitFile("a.txt", "a\n", "first");
        repo_.branch("feature");
        repo_.branch("fix");
        controller_ = openTab(repo_);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // controller_ without checking it.
        ASSERT_TRUE(controller_);
    }
    void TearDown() override
    {
        // Most tests end with the palette closed and the pointer already null. One that is still
        // open is deleted here, while the tab it was opened on still exists.
        if (palette_)
            delete palette_.data();
        TabTest::TearDown();
    }

    // Opens a palette on the fixture's tab and with the fixture's own repository list. With
    // checkout set it starts at the branch list of Checkout Branch rather than at the commands.
    QuickLaunchWindowController* showPalette(bool checkout = false)
    {
        palette_ = new QuickLaunchWindowController(tabOf(controller_), checkout, list_);
        palette_->showWindow();
        return palette_;
    }
    QLineEdit* query() const { return palette_->commandTextField()->queryTextField(); }
    QString selectedTitle() const
    {
        // No selected row means no item, and the title is then empty. The palette itself must
        // still be open.
        const CommandProviderItem* item = palette_->model()->item(palette_->selectedRow());
        return item ? item->title : QString();
    }
    // Asks git rather than the application, so a checkout counts only once it has reached the
    // repository.
    QString headBranch() { return QString::fromStdString(repo_.git({"symbolic-ref", "HEAD"})).trimmed(); }
    // "feature" pushed to the remote "origin" at `url`, which git reaches as a local bare one.
    void pushFeatureTo(const std::string& url)
    {
        // insteadOf makes git put the path of the bare repository wherever it meets this url. The
        // remote keeps the url in its config, so the application sees the hosting service while
        // the push stays on this machine.
        repo_.git({"config", "url." + bare_.path() + ".insteadOf", url});
        repo_.git({"remote", "add", "origin", url});
        // With -u "feature" also gets origin/feature as its upstream.
        repo_.git({"push", "-q", "-u", "origin", "feature"});
        // The remote was added behind the application's back, so its data has to be read again
        // before a palette can offer commands for it.
        controller_->refreshAll(true);
        ASSERT_TRUE(waitFor([&] { return controller_->document()->repositoryData()->remotes.size() == 1; }));
    }

    TestRepo repo_;
    TestRepo bare_{TestRepo::Kind::Bare};
    RepositoryController* controller_ = nullptr;
    // Separate from RepositoryList::shared(), so a test can decide which repositories its palette
    // knows.
    RepositoryList list_{std::nullopt, std::nullopt, UserDefaults::standard()};
    // Becomes null by itself when the palette is deleted, which is how the tests notice that it
    // has closed.
    QPointer<QuickLaunchWindowController> palette_;
};

TEST_F(QuickLaunchWindowTest, ArrowsWrapOverHeadersAndBackspaceStepsBack)
{
    showPalette();
    const auto* model = palette_->model();
    ASSERT_GT(model->rowCount(), 2);
    EXPECT_EQ(model->item(0)->title, "Commands");
    // Row 0 is a header, which cannot be selected, so the selection starts at row 1.
    EXPECT_EQ(palette_->selectedRow(), 1);
    // Up from the first selectable row wraps to the last one, and Down from there skips the header
    // again.
    QTest::keyClick(query(), Qt::Key_Up);
    EXPECT_EQ(palette_->selectedRow(), model->rowCount() - 1);
    QTest::keyClick(query(), Qt::Key_Down);
    EXPECT_EQ(palette_->selectedRow(), 1);

    // Return right after typing acts on the list for what was typed.
    QTest::keyClicks(query(), QStringLiteral("checkout branch"));
    // The list still shows the rows from before the typing. Return has to apply the waiting filter
    // first, or it would run whichever command was selected earlier.
    EXPECT_TRUE(palette_->isRefreshPending());
    QTest::keyClick(query(), Qt::Key_Return);
    EXPECT_EQ(palette_->commandTextField()->badges(), QStringList{"Checkout Branch"});
    EXPECT_EQ(query()->placeholderText(), "branch to checkout");
    EXPECT_EQ(model->item(0)->title, "Branches");

    // While there is text, Backspace deletes a character as usual. Only in an empty query does it
    // take the badge away and go back to the commands.
    QTest::keyClicks(query(), QStringLiteral("x"));
    QTest::keyClick(query(), Qt::Key_Backspace);
    EXPECT_EQ(palette_->commandTextField()->badges(), QStringList{"Checkout Branch"});
    QTest::keyClick(query(), Qt::Key_Backspace);
    EXPECT_TRUE(palette_->commandTextField()->badges().isEmpty());
    EXPECT_EQ(query()->placeholderText(), "Command");
    EXPECT_EQ(model->item(0)->title, "Commands");

    QTest::keyClick(query(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !palette_; }));
}

// Two workspaces of one name are two rows that say how they differ, and each is reached by keys.
TEST_F(QuickLaunchWindowTest, WorkspacesOfOneNameReadApartAndEachIsReached)
{
    // The session belongs to the whole application, so it is kept here and put back at the end.
    const Session saved = manager().session;
    Session session = saved;
    TestRepo other;
    other.commitFile("b.txt", "b\n", "first");
    // The two workspaces named "Same" differ in their content: the first has no windows, the
    // second has one with a tab on the other repository.
    session.workspaces = {Workspace{QStringLiteral("Work"), {}, -1}, Workspace{QStringLiteral("Same"), {}, -1},
                          Workspace{QStringLiteral("Same"),
                                    {Window{QRectF(20, 20, 700, 500), false, {QString::fromStdString(other.path())}, 0}}, 0}};
    session.activeWorkspaceIndex = 0;
    manager().session = session;
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("switch workspace"));
    QTest::keyClick(query(), Qt::Key_Return);
    ASSERT_EQ(palette_->commandTextField()->badges(), QStringList{"Switch Workspace"});
    QTest::keyClicks(query(), QStringLiteral("same"));
    const auto* model = palette_->model();
    // The full list has four rows, the header and three workspaces. Three rows mean that the
    // filter has run and dropped "Work".
    ASSERT_TRUE(waitFor([&] { return !palette_->isRefreshPending() && model->rowCount() == 3; }));
    EXPECT_EQ(model->item(1)->title, "Same");
    EXPECT_EQ(model->item(2)->title, "Same");
    EXPECT_EQ(model->item(1)->secondaryTitle, "Workspace 2 of 3, no windows");
    EXPECT_EQ(model->item(2)->secondaryTitle, "Workspace 3 of 3: " + QFileInfo(QString::fromStdString(other.path())).fileName());
    EXPECT_EQ(palette_->selectedRow(), 1);
    QTest::keyClick(query(), Qt::Key_Down);
    EXPECT_EQ(palette_->selectedRow(), 2);
    QTest::keyClick(query(), Qt::Key_Return);
    // The index alone would not show that the workspace was really opened, so its tab has to
    // appear too.
    EXPECT_TRUE(waitFor([&] { return manager().session.activeWorkspaceIndex == 2 && tabShowing(other.path()); }));
    manager().closeAllWindows();
    // Runs the pending deleteLater calls now, so the closed windows are gone before the saved
    // session comes back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager().session = saved;
}

TEST_F(QuickLaunchWindowTest, QuickCheckoutOpensOnTheBranchListAndChecksOut)
{
    showPalette(true);
    EXPECT_EQ(palette_->commandTextField()->badges(), QStringList{"Checkout Branch"});
    EXPECT_EQ(query()->placeholderText(), "branch to checkout");
    QTest::keyClicks(query(), QStringLiteral("feature"));
    QTest::keyClick(query(), Qt::Key_Return);
    // The palette closes and the checkout finishes in their own time, so each is awaited
    // separately.
    EXPECT_TRUE(waitFor([&] { return !palette_; }));
    EXPECT_TRUE(waitFor([&] { return headBranch() == "refs/heads/feature"; })) << headBranch().toStdString();
}

// The letters typed without their accents find the branch that has them, and Return checks it out.
TEST_F(QuickLaunchWindowTest, QuickCheckoutFindsABranchTypedWithoutItsAccents)
{
    repo_.branch("rel-ü✓");
    controller_->refreshAll(true);
    // Three branches from SetUp and the new one make four. Without this wait the palette could
    // open on a list that lacks it.
    ASSERT_TRUE(waitFor([&] { return controller_->document()->repositoryData()->references->localBranches().size() == 4; }));
    showPalette(true);
    QTest::keyClicks(query(), QStringLiteral("rel-u"));
    // Waits for the filter as well as for the selection, so that Return cannot act on a row of the
    // unfiltered list.
    ASSERT_TRUE(waitFor([&] { return !palette_->isRefreshPending() && selectedTitle() == QStringLiteral("rel-ü✓"); }))
        << selectedTitle().toStdString();
    QTest::keyClick(query(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return headBranch() == QStringLiteral("refs/heads/rel-ü✓"); })) << headBranch().toStdString();
}

// The typed text "settings maxCommitCount 500" is a command of its own that is in no list. It
// writes to the shared defaults, so the old value is restored at the end.
TEST_F(QuickLaunchWindowTest, SettingsCommandStoresOnlyAPositiveCount)
{
    auto& defaults = UserDefaults::standard();
    const int before = defaults.value(PreferenceKey::maxCommitCount);
    // In turn these are a count that is not positive, a number with text after it, an unknown
    // setting and a missing value.
    for (const char* rejected : {"settings maxCommitCount 0", "settings maxCommitCount 5x", "settings foo 5",
                                 "settings maxCommitCount"}) {
        EXPECT_FALSE(QuickLaunchWindowController::handleSettingsCommand(QString::fromUtf8(rejected))) << rejected;
        EXPECT_EQ(defaults.value(PreferenceKey::maxCommitCount), before);
    }
    showPalette();
    // Handled on Return although the list for this query is empty.
    QTest::keyClicks(query(), QStringLiteral("settings maxCommitCount 500"));
    QTest::keyClick(query(), Qt::Key_Return);
    EXPECT_EQ(defaults.value(PreferenceKey::maxCommitCount), 500);
    EXPECT_TRUE(waitFor([&] { return !palette_; }));
    defaults.set(PreferenceKey::maxCommitCount, before);
}

TEST_F(QuickLaunchWindowTest, PullRequestEntryOpensThePageOfTheChosenBranch)
{
    // The remote reads as a GitHub repository, while git reaches a local bare one in its place.
    ASSERT_NO_FATAL_FAILURE(pushFeatureTo("https://github.com/o/r.git"));
    OpenedUrls pages;
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("create pull"));
    QTest::keyClick(query(), Qt::Key_Return);
    // The badge shows that Return chose the entry of the remote and that the palette now asks for
    // a branch.
    ASSERT_EQ(palette_->commandTextField()->badges(), QStringList{"Create Pull Request on 'origin'…"});
    QTest::keyClicks(query(), QStringLiteral("feature"));
    QTest::keyClick(query(), Qt::Key_Return);
    // "feature" is on the remote already: the page opens without a push.
    ASSERT_TRUE(waitFor([&] { return !pages.urls.isEmpty(); }));
    EXPECT_EQ(pages.urls[0].host(), "github.com");
    EXPECT_TRUE(pages.urls[0].toString().contains("feature"));

    // The remote's own branches are offered too: one opens its page at once.
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("create pull"));
    QTest::keyClick(query(), Qt::Key_Return);
    QTest::keyClicks(query(), QStringLiteral("origin/feature"));
    QTest::keyClick(query(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return pages.urls.size() == 2; }));
    // The local branch and its copy on the remote lead to the same page.
    EXPECT_EQ(pages.urls[1], pages.urls[0]);
}

TEST_F(QuickLaunchWindowTest, PullRequestPageOfAnAccountsServerKeepsItsPort)
{
    const QString server = QStringLiteral("http://127.0.0.1:3000");
    installAccountsOnce();
    SharedAccounts accounts;
    // The host name does not tell what kind of server it is. The account states that it runs
    // Gitea, and the form of the page's address depends on that.
    accounts.add(RemoteType::Gitea, QUrl(server), QStringLiteral("alice"), std::nullopt);
    // A failed ASSERT in a helper ends just the helper. This wrapper ends the test as well, so it
    // does not go on without the remote.
    ASSERT_NO_FATAL_FAILURE(pushFeatureTo("http://127.0.0.1:3000/alice/demo.git"));
    OpenedUrls pages;
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("create pull"));
    QTest::keyClick(query(), Qt::Key_Return);
    QTest::keyClicks(query(), QStringLiteral("feature"));
    QTest::keyClick(query(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !pages.urls.isEmpty(); }));
    // The port and the plain http of the account's server must both survive, as the page is not
    // found without them.
    EXPECT_EQ(pages.urls[0].toString(), server + "/alice/demo/compare/feature");
}

TEST_F(QuickLaunchWindowTest, AccountsAndSshKeysOpenFromThePalette)
{
    giveWindowCommands();
    struct Case {
        const char* typed;
        // The class name is compared as text, so the type of the sheet need not be known here.
        const char* sheet;
    };
    for (const Case& c : {Case{"accounts", "krel::AccountsWindowController"},
                          Case{"ssh keys", "krel::ConfigureSshKeysController"}}) {
        showPalette();
        QTest::keyClicks(query(), QString::fromLatin1(c.typed));
        QTest::keyClick(query(), Qt::Key_Return);
        QWidget* shown = nullptr;
        ASSERT_TRUE(waitFor([&] {
            // Looks through all widgets, not just top-level ones, because a sheet may be the child
            // of another window.
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == QLatin1String(c.sheet))
                    shown = widget;
            return shown != nullptr;
        })) << c.typed;
        shown->close();
        // The sheet has to be gone before the next palette opens over the same tab.
        ASSERT_TRUE(waitFor([&] { return !shown->isVisible(); }));
    }
}

// What the palette opens is what the user sees next: in front, with the keys, over the window
// the palette was opened on, as the same items from a menu open.
TEST_F(QuickLaunchWindowTest, WindowsItOpensComeInFrontOverTheirWindow)
{
    QWidget* main = tabOf(controller_)->window();
    main->show();
    main->activateWindow();
    // The window must be active beforehand, so that the check below sees a change made by the
    // palette.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    struct Case {
        const char* command;
        // Null for a command that opens its window without asking for a file.
        const char* file;
        const char* window;
    };
    for (const Case& c : {Case{"Blame", "a.txt", "krel::BlameWindow"}, Case{"File History", "a.txt", "krel::HistoryWindow"},
                          Case{"Repository Treemap", nullptr, "krel::RepositoryOverviewWindow"}}) {
        showPalette();
        QTest::keyClicks(query(), QString::fromLatin1(c.command));
        QTest::keyClick(query(), Qt::Key_Return);
        if (c.file) {
            // The files are loaded in the background. A selected row shows that they have arrived,
            // so typing filters a filled list.
            ASSERT_TRUE(waitFor([&] { return palette_ && !palette_->isRefreshPending() && palette_->selectedRow() >= 0; }));
            QTest::keyClicks(query(), QString::fromLatin1(c.file));
            QTest::keyClick(query(), Qt::Key_Return);
        }
        // A QPointer, so that the wait after close can tell that the window was deleted and not
        // just hidden.
        QPointer<QWidget> shown;
        ASSERT_TRUE(waitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == QLatin1String(c.window))
                    shown = widget;
            return shown != nullptr;
        })) << c.command;
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == shown; }))
            << c.command << " " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        // A window without a parent gives null here, which differs from main and fails as it
        // should.
        EXPECT_EQ(shown->parentWidget() ? shown->parentWidget()->window() : nullptr, main) << c.command;
        // A window with no saved frame of its own opens over its window, not where the screen starts.
        if (!c.file) {
            EXPECT_EQ(shown->geometry().center(), main->geometry().center()) << c.command;
        }
        shown->close();
        ASSERT_TRUE(waitFor([&] { return !shown; })) << c.command;
        // Brings the starting state back, so the next command is also run from an active main
        // window.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
}

// Finds an open message box among the top-level windows, or gives null, which lets it serve both
// for waiting for an alert and for making sure that there is none.
QMessageBox* visibleQuickLaunchAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// A path that no longer exists and a folder without a repository both fail to open, but only the
// first may be offered for removal. Removing the second would drop an entry whose folder is still
// there.
TEST_F(QuickLaunchWindowTest, OnlyAGoneRepositoryIsOfferedForRemoval)
{
    const TempDir folder;
    // file() only names a path in the temporary folder. This one is not created, while the next
    // one is made with mkpath.
    const QString gone = QString::fromStdString(folder.file("vanished"));
    const QString plain = QString::fromStdString(folder.file("plainfolder"));
    QDir().mkpath(plain);
    list_.addRepositories({gone, plain}, true);

    // A folder that is there but is no repository: its error is shown, nothing is removed.
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("plainfolder"));
    QTest::keyClick(query(), Qt::Key_Return);
    KrelWindowController* tab = tabOf(controller_);
    // The error comes up as a sheet that belongs to the tab, so it is looked for among the tab's
    // children.
    ASSERT_TRUE(waitFor([&] { return !tab->findChildren<ErrorWindowController*>().isEmpty(); }));
    EXPECT_FALSE(visibleQuickLaunchAlert());
    EXPECT_TRUE(list_.repository(plain));
    // The sheets are cancelled and awaited, so the second half starts with no error showing.
    for (ErrorWindowController* sheet : tab->findChildren<ErrorWindowController*>())
        sheet->cancelSheet();
    ASSERT_TRUE(waitFor([&] { return tab->findChildren<ErrorWindowController*>().isEmpty(); }));

    showPalette();
    QTest::keyClicks(query(), QStringLiteral("vanished"));
    QTest::keyClick(query(), Qt::Key_Return);
    QMessageBox* alert = nullptr;
    // The assignment inside the condition keeps the alert that was found for the steps below.
    ASSERT_TRUE(waitFor([&] { return (alert = visibleQuickLaunchAlert()) != nullptr; }));
    EXPECT_EQ(alert->text(), "Repository Not Found");
    for (QAbstractButton* button : alert->buttons())
        if (button->text() == "Remove repository")
            button->click();
    EXPECT_TRUE(waitFor([&] { return !list_.repository(gone); }));
    // The removed path is also put on the ignore list, and the folder that still exists keeps its
    // entry.
    EXPECT_TRUE(list_.ignore().contains(gone));
    EXPECT_TRUE(list_.repository(plain));
}

TEST_F(QuickLaunchWindowTest, ToolbarButtonAndBranchButtonOpenThePalette)
{
    giveQuickLaunch();
    MainWindow* window = tabOf(controller_)->mainWindow();
    // The toolbar holds a widget named quickLaunch, and the button to click is inside it.
    auto* quickLaunch = window->toolbar()->findChild<QWidget*>(QStringLiteral("quickLaunch"))->findChild<QToolButton*>();
    ASSERT_TRUE(quickLaunch);
    ASSERT_TRUE(quickLaunch->isEnabled());
    quickLaunch->click();
    // This palette was opened by the application, so it is reached through QuickLaunch::current()
    // and not through palette_.
    QPointer<QuickLaunchWindowController> opened = QuickLaunch::current();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->commandTextField()->badges().isEmpty());
    QTest::keyClick(opened->commandTextField()->queryTextField(), Qt::Key_Escape);
    // The first palette has to be gone, otherwise current() could still return it after the second
    // click.
    ASSERT_TRUE(waitFor([&] { return !opened; }));

    QToolButton* branch = window->toolbarManager()->statusView()->selectBranchButton();
    ASSERT_TRUE(branch->isEnabled());
    branch->click();
    opened = QuickLaunch::current();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->commandTextField()->badges(), QStringList{"Checkout Branch"});
    // Handed to the fixture, so that TearDown deletes the palette left open here.
    palette_ = opened;
}

// Quick Checkout passes through the command list, whose short header rows ("Commands" after
// the recent repositories) sit where the branches' rows come.
TEST_F(QuickLaunchWindowTest, QuickCheckoutRowsAreAllOneHeight)
{
    // Enough branches that their rows cover the places where the command list had its headers.
    for (int branch = 0; branch < 12; ++branch)
        repo_.branch("topic-" + std::to_string(branch));
    controller_->refreshAll(true);
    ASSERT_TRUE(waitForRefresh(controller_));
    // The button opens a palette on the shared list, so the repository is added there and not to
    // list_. It puts a recent section above the "Commands" header, which moves that header further
    // down.
    RepositoryList::shared().addRepositories({QString::fromStdString(repo_.path())}, true);
    giveQuickLaunch();
    QToolButton* branch = tabOf(controller_)->mainWindow()->toolbarManager()->statusView()->selectBranchButton();
    ASSERT_TRUE(waitFor([&] { return branch->isEnabled(); }));
    branch->click();
    palette_ = QuickLaunch::current();
    ASSERT_TRUE(palette_);
    const QuickLaunchListModel* model = palette_->model();
    // Measures only after the branch list has replaced the commands and the window is laid out on
    // the screen.
    ASSERT_TRUE(waitFor([&] { return palette_->isVisible() && model->item(0) && model->item(0)->title == "Branches"; }));
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row)->kind != CommandProviderItem::Kind::header) {
            // Compares the height the view really uses, which would be too small if it still held
            // a header's height for this row.
            EXPECT_EQ(palette_->tableView()->visualRect(model->index(row, 0)).height(),
                      QuickLaunchRowDelegate::rowHeight)
                << model->item(row)->title.toStdString();
        }
}

TEST_F(QuickLaunchWindowTest, ItsKeyOpensItAndItsRowsAndEmptyListSayWhatTheyAre)
{
    giveQuickLaunch();
    MainWindow* window = tabOf(controller_)->mainWindow();
    QStringList fileItems;
    for (QAction* item : window->menuBar()->actions())
        if (item->text() == "&File")
            for (const QAction* entry : item->menu()->actions())
                fileItems << entry->text() + u' ' + entry->shortcut().toString();
    // Joins the text and the shortcut of each entry, so one comparison shows that the key belongs
    // to this item.
    EXPECT_TRUE(fileItems.contains("Quick Launch Ctrl+Shift+O")) << fileItems.join(", ").toStdString();

    window->activateWindow();
    // The shortcut is sent to the window, which has to be active for it to take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    palette_ = QuickLaunch::current();
    ASSERT_TRUE(palette_);
    ASSERT_TRUE(waitFor([&] { return palette_->isVisible(); }));

    // A command row shows a command's symbol, not a folder.
    const QImage folder = Theme::image(QStringLiteral("NSFolder")).pixmap(16, 16).toImage();
    const QuickLaunchListModel* model = palette_->model();
    // Counts the rows checked, because the loop would also pass if the list held no commands at
    // all.
    int commands = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->kind != CommandProviderItem::Kind::command)
            continue;
        ++commands;
        const QIcon icon = model->data(model->index(row, 0), Qt::DecorationRole).value<QIcon>();
        ASSERT_FALSE(icon.isNull()) << model->item(row)->title.toStdString();
        // The icons are compared by their pixels at 16 by 16, since two QIcon objects can differ
        // and still show the same picture.
        EXPECT_NE(icon.pixmap(16, 16).toImage(), folder) << model->item(row)->title.toStdString();
    }
    EXPECT_GT(commands, 0);

    auto* noResults = palette_->findChild<QLabel*>(QStringLiteral("noResultsLabel"));
    ASSERT_TRUE(noResults);
    EXPECT_FALSE(noResults->isVisible());
    // The keys stay in the query, and a reader hears from there the row chosen, or that none matched.
    const auto querySays = [&] { return QAccessible::queryAccessibleInterface(query())->text(QAccessible::Description); };
    // The description is read from the query field, so the field must have the focus before keys
    // are sent.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == query(); }));
    QTest::keyClick(query(), Qt::Key_Down);
    // The selected title is checked for being empty first, as any text starts with an empty
    // string.
    EXPECT_TRUE(!selectedTitle().isEmpty() && querySays().startsWith(selectedTitle())) << querySays().toStdString();
    QTest::keyClicks(query(), QStringLiteral("qqqzzzxxx"));
    ASSERT_TRUE(waitFor([&] { return noResults->isVisible(); }));
    EXPECT_EQ(noResults->text(), "No Results");
    // Without rows the description falls back to the text of the label, so no stale row is read
    // out.
    EXPECT_EQ(querySays(), "No Results");
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*palette_, QStringLiteral("quick-launch-no-results")));

    // The key toggles the palette off again.
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return !QuickLaunch::current(); }));
}

// The file list comes from a worker: the window shows the very rows the worker made. A copy of
// 200,000 of them held the window for half a second.
TEST_F(QuickLaunchWindowTest, TheFileArgumentShowsTheRowsItsWorkerMadeWithoutCopyingThem)
{
    showPalette();
    QTest::keyClicks(query(), QStringLiteral("file history"));
    QTest::keyClick(query(), Qt::Key_Return);
    ASSERT_EQ(palette_->commandTextField()->badges(), QStringList{QStringLiteral("File History…")});
    // More than one row means that the worker has delivered: the header alone is there before.
    ASSERT_TRUE(waitFor([&] { return palette_->model()->rowCount() > 1; }));
    const CommandProvider* provider = palette_->commandProvider();
    ASSERT_EQ(palette_->model()->rowCount(), 2);
    // Compares addresses, not contents. The model must point into the provider's own items, so
    // equal rows in a copy would fail here.
    EXPECT_EQ(palette_->model()->item(1), &provider->items()[1]);
    // The repository tracks one file, so the output of ls-files is just its path and a line break.
    EXPECT_EQ(palette_->model()->item(1)->secondaryTitle, QString::fromStdString(repo_.git({"ls-files"})).trimmed());
}

// A row's title and path longer than the row end in an ellipsis inside it, with the matched
// characters still bold where they show; what fits is drawn as it is.
TEST(QuickLaunchRows, TextLongerThanTheRowEndsInAnEllipsis)
{
    uiApplication();
    QFont font;
    font.setPointSizeF(13);
    // 37 + 120 = 157 characters, far wider than 300, and long enough for index 150 to be a valid
    // position that the cut removes.
    const QString longName = "a-repository-with-a-rather-long-name-" + QString(120, u'n');
    struct Case {
        QString text;
        std::vector<int> bold;
        qreal width;
        bool cut;
    };
    const Case cases[] = {
        {QStringLiteral("krel"), {0, 1}, 300, false},
        {longName, {}, 300, true},
        {longName, {0, 2, 150}, 300, true},
    };
    for (const Case& c : cases) {
        const auto [shown, bold] = QuickLaunchRowDelegate::fitted(c.text, font, c.bold, c.width);
        // Text with matches is measured in bold, the wider form, so the row still fits when its
        // matched characters are drawn bold.
        QFont measured = font;
        measured.setBold(!c.bold.empty());
        EXPECT_LE(QFontMetricsF(measured).horizontalAdvance(shown), c.width) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
        EXPECT_EQ(shown == c.text, !c.cut);
        // In a cut text the last character is the ellipsis, which must not be marked as matched.
        for (const int index : bold)
            EXPECT_LT(index, shown.size() - (c.cut ? 1 : 0));
        // Of the positions 0, 2 and 150 the last one lies behind the cut, so two remain. A text
        // that is not cut keeps all of its positions.
        EXPECT_EQ(bold.size(), c.cut && !c.bold.empty() ? 2u : c.bold.size());
    }
}

} // namespace
} // namespace krel::test
