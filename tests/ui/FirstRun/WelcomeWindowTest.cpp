/*
 * Launches the application as on a first start and checks the first-run window: what it offers,
 * what Finish stores, what Cancel leaves behind and how it gets on with a repository window beside
 * it. The fixture points HOME and git's global configuration into a temporary folder, which a test
 * fills before it launches. The window fills its fields after it shows, so tests wait for text,
 * signals or buttons before they act. Tests that expect the application to quit, or to stay, run
 * the real event loop and tell the outcome by its exit code.
 */
#include "FirstRun/WelcomeWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/SidebarController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Widgets/Menus/PathPopUpButton.h"
#include "ui/PopupMenus.h"
#include "ui/Widgets/PanelDriver.h"
#include "ui/Window/WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

using namespace krel;
using namespace krel::test;

namespace {

// Installed on the application, this records the paths in the repository list at the moment a main
// window first shows. A check made after waiting for the window could not tell whether the scan
// had finished before it or just after. An unset `known` means that no main window has shown; an
// empty list means that one showed while no repository was known.
struct FirstMainWindowWatch : QObject {
    std::optional<QStringList> known;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Testing `!known` keeps the first snapshot, whatever is shown later.
        if (event->type() == QEvent::Show && !known && qobject_cast<MainWindow*>(watched)) {
            known = QStringList();
            for (const RepositoryEntry& entry : RepositoryList::shared().repositories())
                known->append(entry.path);
        }
        // Returning false passes the event on, so that watching does not change how the window
        // shows.
        return false;
    }
};

// A first start: no source folder, no session and a global git configuration of its own.
class WelcomeWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QFile::remove(supportFile("session.json"));
        RepositoryList::shared().setSourceDirs({});
        RepositoryList::shared().reset();
        // Environment variables belong to the whole process and are inherited by the git programs
        // it starts, so the old values are kept for TearDown.
        savedGlobalConfig_ = qgetenv("GIT_CONFIG_GLOBAL");
        // Changing HOME alone would not do: git prefers this variable to the .gitconfig in the
        // home folder.
        qputenv("GIT_CONFIG_GLOBAL", QByteArray::fromStdString(home_.file("gitconfig")));
        // The folders the window offers are looked for in the home folder.
        savedHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home_.path()));
        // The file exists but is empty, so no name or address is known until a test writes one.
        writeFile(home_.file("gitconfig"), "");
    }
    void TearDown() override
    {
        qputenv("GIT_CONFIG_GLOBAL", savedGlobalConfig_);
        qputenv("HOME", savedHome_);
        WindowTest::TearDown();
    }
    static QString supportFile(const char* name)
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("com.Vastrimond.Krel/") + QLatin1String(name));
    }
    std::string globalConfig(const std::string& key)
    {
        // A separate git process reads the key, so the result is what reached the file and not
        // what the window holds. The output keeps git's closing line break, hence the "\n" in the
        // expected values.
        return runProgram({"git", "config", "--global", key}, home_.path()).out;
    }
    WelcomeWindowController* launch(const QStringList& arguments = {})
    {
        // The program name comes first, as on a command line, and the caller's arguments follow
        // it.
        AppDelegate::instance().applicationDidFinishLaunching(QStringList{QStringLiteral("krel")} + arguments);
        const auto shown = [] {
            WelcomeWindowController* welcome = AppDelegate::instance().welcomeWindowController();
            return welcome && welcome->isVisible();
        };
        EXPECT_TRUE(waitFor(shown));
        return AppDelegate::instance().welcomeWindowController();
    }
    // The first-run window up, with a full identity in the global config, when a later launch
    // from a shell opens a repository: the repository's window shows beside it.
    WelcomeWindowController* openRepositoryBesideIt()
    {
        const std::string repository = home_.file("src/project");
        EXPECT_EQ(runProgram({"git", "init", "-q", repository}, home_.path()).exitCode, 0);
        // Written before the launch, because the window takes the identity from this file.
        writeFile(home_.file("gitconfig"), "[user]\n\tname = Ada\n\temail = ada@example.com\n");
        WelcomeWindowController* welcome = launch();
        // Once the address is in its field the identity has been read, so Finish will not stop to
        // ask about an incomplete one.
        if (!welcome || !waitFor([&] { return welcome->emailTextField()->text() == "ada@example.com"; }))
            return nullptr;
        AppDelegate::instance().handleOpenRequest(QString::fromStdString(home_.path()),
                                                  {QStringLiteral("krel"), QString::fromStdString(repository)}, {});
        // A non-null result means that exactly one main window exists and is visible, so callers
        // may take mainWindows().front().
        return waitFor([&] { return mainWindows().size() == 1 && mainWindows()[0]->isVisible(); }) ? welcome : nullptr;
    }
    // Chooses `folder` as the user does: the path control's menu, Choose…, the folder chooser.
    static void chooseSourceFolder(WelcomeWindowController* welcome, const QString& folder)
    {
        // The chooser runs modally from the menu item: it is answered once it shows.
        QTimer panelWatch;
        QObject::connect(&panelWatch, &QTimer::timeout, [&] {
            // This runs inside the chooser's own event loop while the click below is still
            // blocked. Until a file dialog is the active modal widget the cast gives null and the
            // next tick, 10 ms later, tries again.
            if (auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // Stopped before the panel is answered, so that no further tick answers it twice.
                // The stopped timer is also how the check below knows that a chooser appeared.
                panelWatch.stop();
                panel->setDirectory(folder);
                acceptPanel(panel);
            }
        });
        panelWatch.start(10);
        PathPopUpButton* control = welcome->sourceDirsPathControl();
        // A fatal assertion leaves only this method, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(chooseFromPopup([&] { QTest::mouseClick(control, Qt::LeftButton); }, QStringLiteral("Choose…")));
        EXPECT_FALSE(panelWatch.isActive()) << "no folder chooser";
        EXPECT_EQ(control->selectedPath(), folder);
    }
    static QMessageBox* waitForAlert(WelcomeWindowController* welcome)
    {
        // The alert comes some time after the click. After a timeout the result may be null, so
        // callers assert it.
        EXPECT_TRUE(waitFor([welcome] { return welcome->alert() && welcome->alert()->isVisible(); }));
        return welcome->alert();
    }

    // Serves as the home folder and holds the git configuration and the repositories, new for each
    // test.
    TempDir home_;
    QByteArray savedGlobalConfig_;
    QByteArray savedHome_;
};

TEST_F(WelcomeWindowTest, TheIdentityAndFolderAreStoredAndScannedBeforeTheFirstMainWindow)
{
    for (const char* name : {"src/one", "src/group/two"})
        ASSERT_EQ(runProgram({"git", "init", "-q", home_.file(name)}, home_.path()).exitCode, 0);
    // Only the name is set, so the window has one field to fill and one to leave empty.
    writeFile(home_.file("gitconfig"), "[user]\n\tname = Ada\n");

    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(mainWindows().empty());
    ASSERT_TRUE(waitFor([&] { return welcome->userNameTextField()->text() == "Ada"; }));
    EXPECT_EQ(welcome->emailTextField()->text(), "");
    // The folder where the repositories are kept is offered, not the home folder.
    const QString source = QString::fromStdString(home_.file("src"));
    EXPECT_EQ(welcome->sourceDirsPathControl()->selectedPath(), source);
    EXPECT_FALSE(welcome->sourceDirsWarningIcon()->isVisibleTo(welcome));
    EXPECT_TRUE(welcome->finishButton()->isEnabled());
    welcome->emailTextField()->setText("ada@example.com");
    // What the list holds when the first main window shows.
    FirstMainWindowWatch watch;
    // Installed before Finish is pressed, since the main window can show before the wait below
    // notices it.
    qApp->installEventFilter(&watch);
    // The blanks and the line break around the name must not reach the configuration.
    welcome->userNameTextField()->setText("  Ada Lovelace \n");
    welcome->finishButton()->click();
    // The button goes off with the click itself, so it cannot be pressed again before the main
    // window comes.
    EXPECT_FALSE(welcome->finishButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());

    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(watch.known);
    // Sorting makes the comparison independent of the order of the scan. The repository in
    // src/group lies one level deeper, so the scan has to go below the folder's direct children.
    watch.known->sort();
    EXPECT_EQ(*watch.known, QStringList({source + "/group/two", source + "/one"}));
    EXPECT_EQ(globalConfig("user.name"), "Ada Lovelace\n");
    EXPECT_EQ(globalConfig("user.email"), "ada@example.com\n");
    // The list holds the folder with a closing slash, although the path control gives it without
    // one.
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{source + "/"});
    // The folder must be in the file as well, not just in the shared list in memory.
    EXPECT_TRUE(QString::fromStdString(fileBytes(supportFile("repositories.toml").toStdString())).contains(source + "/"));
}

// Nothing where repositories are usually kept: nothing is offered and Finish waits for a folder.
// The home folder is refused as it is chosen, whatever the identity, and nothing is stored.
TEST_F(WelcomeWindowTest, TheHomeFolderIsNeverOfferedAndIsRefusedAsItIsChosen)
{
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    EXPECT_EQ(welcome->sourceDirsPathControl()->selectedPath(), QString());
    EXPECT_EQ(welcome->sourceDirsPathControl()->text(), "Choose…");
    EXPECT_FALSE(welcome->finishButton()->isEnabled());

    // The refused folder stays selected in the path control, as chooseSourceFolder itself checks;
    // the refusal shows in the warning and in Finish staying off.
    ASSERT_NO_FATAL_FAILURE(chooseSourceFolder(welcome, QDir::homePath()));
    EXPECT_TRUE(welcome->sourceDirsWarning()->isVisibleTo(welcome));
    EXPECT_EQ(welcome->sourceDirsWarning()->text(), "Home directory cannot be used as a source directory");
    QLabel* warning = welcome->sourceDirsWarning();
    // expandedTo() takes the larger width and the larger height, so the result equals size() only
    // if both reach the hint. For example, a label of 200 by 20 with a hint of 180 by 34 gives 200
    // by 34, which differs: still clipped. The check is repeated because the layout may follow the
    // new text later.
    EXPECT_TRUE(waitFor([&] { return warning->size().expandedTo(warning->sizeHint()) == warning->size(); }))
        << "the warning is clipped";
    EXPECT_FALSE(welcome->finishButton()->isEnabled());
    // Both a full and an empty identity are tried. If Return got through to Finish, the empty one
    // would raise the question about an incomplete identity, so the absence of an alert shows that
    // the folder is refused first.
    for (const auto& [name, email] : {std::pair{"Ada", "ada@example.com"}, std::pair{"", ""}}) {
        welcome->userNameTextField()->setText(name);
        welcome->emailTextField()->setText(email);
        QTest::keyClick(welcome->emailTextField(), Qt::Key_Return);
        EXPECT_FALSE(welcome->alert());
    }
    EXPECT_TRUE(RepositoryList::shared().sourceDirs().isEmpty());

    const QString projects = QString::fromStdString(home_.file("Projects"));
    ASSERT_TRUE(QDir().mkpath(projects));
    // A usable folder takes the refusal back in the same window, without a new launch.
    ASSERT_NO_FATAL_FAILURE(chooseSourceFolder(welcome, projects));
    EXPECT_FALSE(welcome->sourceDirsWarning()->isVisibleTo(welcome));
    ASSERT_TRUE(welcome->finishButton()->isEnabled());
    welcome->userNameTextField()->setText("Ada");
    welcome->emailTextField()->setText("ada@example.com");
    QTest::mouseClick(welcome->finishButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{projects + "/"});
}

// Finish is drawn as the default button: Return in a field presses it.
TEST_F(WelcomeWindowTest, ReturnInAFieldPressesFinish)
{
    const QString source = QString::fromStdString(home_.file("src"));
    // Made before the launch so that the window offers it and Finish is enabled without the folder
    // chooser.
    QDir().mkpath(source);
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(waitFor([&] { return welcome->finishButton()->isEnabled(); }));
    // Typed keys add to what a field holds, so both start out empty.
    for (QLineEdit* field : {welcome->userNameTextField(), welcome->emailTextField()})
        field->clear();
    QTest::keyClicks(welcome->userNameTextField(), "Ada");
    QTest::keyClicks(welcome->emailTextField(), "ada@example.com");
    QTest::keyClick(welcome->emailTextField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());
    EXPECT_EQ(globalConfig("user.email"), "ada@example.com\n");
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{source + "/"});
}

TEST_F(WelcomeWindowTest, AnIncompleteIdentityIsConfirmedAndWritesOnlyWhatWasGiven)
{
    // A folder of this name is offered at launch too, so none has to be chosen here.
    const QString source = QString::fromStdString(home_.file("code"));
    QDir().mkpath(source);
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    // Blanks count as no name: the question comes although the field is not empty, and no name is
    // written.
    welcome->userNameTextField()->setText("   ");
    welcome->emailTextField()->setText("solo@example.com");

    welcome->finishButton()->click();
    QMessageBox* question = waitForAlert(welcome);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Are you sure you want to proceed with incomplete user identity?");
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(welcome->finishButton()->isEnabled());
    // Cancel in the question returns to the window before anything is stored, so Finish can be
    // pressed again.
    EXPECT_TRUE(RepositoryList::shared().sourceDirs().isEmpty());

    welcome->finishButton()->click();
    // The second press asks anew, so the alert is fetched again instead of reusing the earlier
    // pointer.
    question = waitForAlert(welcome);
    ASSERT_TRUE(question);
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_EQ(globalConfig("user.email"), "solo@example.com\n");
    // git exits with 1 for a key that is not set. A name written as an empty value would exit with
    // 0, so this tells the two apart.
    EXPECT_EQ(runProgram({"git", "config", "--global", "user.name"}, home_.path()).exitCode, 1);
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{source + "/"});
}

TEST_F(WelcomeWindowTest, CancelQuitsAndKeepsAUsableGitChoice)
{
    UserDefaults& defaults = UserDefaults::standard();
    const std::string missing = home_.file("no-such-git");
    // The stored choice and the stored code the first-run window leaves (2 custom, 0 system, 1 internal).
    const struct {
        GitInstanceType chosen;
        int kept;
    } cases[] = {
        {GitInstanceType::custom(QStringLiteral("/usr/bin/git")), 2},
        {GitInstanceType::system(), 0},
        {GitInstanceType::custom(QString::fromStdString(missing)), 1},
    };
    // The third case names a git that does not exist: the stored 2 becomes 1 and the custom path
    // is dropped. The first keeps both its 2 and its path, and the second stays 0 without a path.
    for (const auto& [chosen, kept] : cases) {
        defaults.setGitInstance(chosen);
        // Removed again in each round, so that every launch counts as a first start.
        QFile::remove(supportFile("session.json"));
        WelcomeWindowController* welcome = launch();
        ASSERT_TRUE(welcome);
        // Its git reads are over before the application quits under them.
        QSignalSpy read(welcome, &WelcomeWindowController::identityRead);
        ASSERT_TRUE(waitFor([&] { return read.count() == 1; }));
        // If Cancel did not quit, exec() would not return. After 15 seconds this ends it with 1
        // instead of 0, which turns a hang into a failure.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
        deadline.start(15000);
        // The click is queued so that it comes while exec() is running; a quit asked for before
        // that would have no loop to end.
        QTimer::singleShot(0, welcome, [welcome] { welcome->cancelButton()->click(); });
        EXPECT_EQ(QApplication::exec(), 0) << "Cancel did not quit";
        EXPECT_EQ(defaults.value(PreferenceKey::gitInstanceType), kept);
        EXPECT_EQ(defaults.contains(PreferenceKey::customGitInstancePath), kept == 2);
        EXPECT_TRUE(mainWindows().empty());
        // The loop is over, so deletions still pending are carried out here, before the next round
        // launches a window of its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Before any main window there is no menu bar, so the quit key belongs to this window.
TEST_F(WelcomeWindowTest, CtrlQQuits)
{
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    QSignalSpy read(welcome, &WelcomeWindowController::identityRead);
    ASSERT_TRUE(waitFor([&] { return read.count() == 1; }));
    // A key shortcut works only in the active window, so activation is asked for and awaited
    // before the key is sent.
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    // Ends the loop with 1 if the key does nothing, as in the Cancel test.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
    deadline.start(15000);
    QTimer::singleShot(0, welcome, [welcome] { QTest::keyClick(welcome, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0) << "Ctrl+Q did not quit";
    EXPECT_TRUE(mainWindows().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The first-run window comes when a first start opened nothing.
TEST_F(WelcomeWindowTest, AFirstStartOnAFolderWithoutARepositoryShowsTheFirstRun)
{
    TempDir plain;
    ASSERT_TRUE(launch({QString::fromStdString(plain.path())}));
    EXPECT_TRUE(mainWindows().empty());
}

// A first start on a repository shows that repository alone, in front, and not the first-run
// window over it.
TEST_F(WelcomeWindowTest, AFirstStartOnARepositoryOpensItAloneInFront)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    // Called directly because launch() waits for the first-run window, which must not appear here.
    AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel"), QString::fromStdString(repo.path())},
                                                           QString::fromStdString(home_.path()));
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1 && mainWindows()[0]->isVisible(); }));
    MainWindow* window = mainWindows()[0];
    RepositoryController* controller = window->selectedWindow() ? window->selectedWindow()->repositoryController() : nullptr;
    ASSERT_TRUE(controller);
    // The repository loads after its window shows. Waiting for it gives a first-run window that
    // comes late the time to appear before the last check.
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData() != nullptr; }));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());
}

TEST_F(WelcomeWindowTest, WithASourceFolderStartAndReopenOpenAMainWindow)
{
    // No repository is put there: having a source folder set is enough to skip the first-run
    // window.
    RepositoryList::shared().setSourceDirs({QString::fromStdString(home_.file("src"))});
    AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());
    manager().closeAllWindows();

    // The folder is taken away after the windows are closed, so the reopening below meets the
    // state of a first start within a running application.
    RepositoryList::shared().setSourceDirs({});
    // The first-run window is already up when this returns false, so nothing is awaited, unlike
    // after a launch.
    EXPECT_FALSE(AppDelegate::instance().applicationShouldOpenUntitledFile(true));
    ASSERT_TRUE(AppDelegate::instance().welcomeWindowController());
    EXPECT_TRUE(AppDelegate::instance().welcomeWindowController()->isVisible());
    EXPECT_TRUE(mainWindows().empty());
}

// A repository a later launch opens while the first-run window is up comes in front of it, and
// the manager that Finish opens does not hide it.
TEST_F(WelcomeWindowTest, FinishOpensTheManagerBesideAWindowThatIsAlreadyOpen)
{
    WelcomeWindowController* welcome = openRepositoryBesideIt();
    ASSERT_TRUE(welcome);
    // Kept while it is the only main window, so that the manager can be told from it later without
    // relying on the order of mainWindows().
    MainWindow* first = mainWindows().front();
    EXPECT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_TRUE(welcome->isVisible());

    ASSERT_TRUE(waitFor([&] { return welcome->finishButton()->isEnabled(); }));
    welcome->finishButton()->click();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 2; }));
    MainWindow* manager = mainWindows()[0] == first ? mainWindows()[1] : mainWindows()[0];
    EXPECT_TRUE(first->isVisible());
    // The manager must not be placed exactly over the repository window.
    EXPECT_NE(manager->geometry().topLeft(), first->geometry().topLeft());
}

TEST_F(WelcomeWindowTest, CancelBesideARepositoryWindowClosesTheFirstRunAlone)
{
    // The window is destroyed while the loop runs, and the check afterwards needs a pointer that
    // has turned null by then.
    QPointer<WelcomeWindowController> welcome = openRepositoryBesideIt();
    ASSERT_TRUE(welcome);
    // Cancel closes it alone: the loop below ends with 7 unless the application quits first.
    QObject::connect(welcome, &QObject::destroyed, [] {
        // Queued instead of called during the destruction, so that a quit set off by the closing
        // window has its turn first and exec() returns 0.
        QTimer::singleShot(0, [] { QApplication::exit(7); });
    });
    QTimer::singleShot(0, welcome, [welcome] { welcome->cancelButton()->click(); });
    EXPECT_EQ(QApplication::exec(), 7) << "Cancel quit the application";
    EXPECT_FALSE(welcome);
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_TRUE(mainWindows()[0]->isVisible());
}

// Its question answers the first-run window alone: the repository window beside it stays usable.
TEST_F(WelcomeWindowTest, ItsQuestionLeavesTheRepositoryWindowBesideItUsable)
{
    WelcomeWindowController* welcome = openRepositoryBesideIt();
    ASSERT_TRUE(welcome);
    MainWindow* window = mainWindows().front();
    KrelWindowController* tab = window->selectedWindow();
    ASSERT_TRUE(tab && tab->sidebar());
    RepositoryController* controller = tab->repositoryController();
    // The clicks below switch between views of the repository, so its data has to be loaded first.
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData() != nullptr; }));

    // Without an address the identity is incomplete, so Finish raises the question instead of
    // finishing.
    welcome->emailTextField()->clear();
    welcome->finishButton()->click();
    QMessageBox* question = waitForAlert(welcome);
    ASSERT_TRUE(question);
    EXPECT_FALSE(welcome->finishButton()->isEnabled());
    QTreeView* navigation = tab->sidebar()->navigation()->outlineView();
    const QModelIndex title = navigation->model()->index(0, 0);
    for (const bool localChanges : {true, false}) {
        // For true, row 0 is clicked and the commit view must be shown; for false, row 1 is
        // clicked and it must be hidden. As both states are asked for in turn, at least one click
        // has to take effect, whichever view was up at the start.
        const QModelIndex row = navigation->model()->index(localChanges ? 0 : 1, 0, title);
        // Through the window, as the system delivers it: a window that a modal one blocks drops it.
        const QPoint at = navigation->viewport()->mapTo(window, navigation->visualRect(row).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(waitFor([&] { return controller->isCommitViewHidden() != localChanges; })) << localChanges;
    }
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(welcome->finishButton()->isEnabled());
}

} // namespace
