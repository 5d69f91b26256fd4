#include "FirstRun/WelcomeWindowController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sidebar/Navigation/NavigationOutlineViewManager.h"
#include "Sidebar/SidebarController.h"
#include "Git/RepositoryList/RepositoryList.h"
#include "Widgets/Menus/PathPopUpButton.h"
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

struct FirstMainWindowWatch : QObject {
    std::optional<QStringList> known;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !known && qobject_cast<MainWindow*>(watched)) {
            known = QStringList();
            for (const RepositoryEntry& entry : RepositoryList::shared().repositories())
                known->append(entry.path);
        }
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
        savedGlobalConfig_ = qgetenv("GIT_CONFIG_GLOBAL");
        qputenv("GIT_CONFIG_GLOBAL", QByteArray::fromStdString(home_.file("gitconfig")));
        writeFile(home_.file("gitconfig"), "");
    }
    void TearDown() override
    {
        qputenv("GIT_CONFIG_GLOBAL", savedGlobalConfig_);
        WindowTest::TearDown();
    }
    static QString supportFile(const char* name)
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("com.Vastrimond.Krel/") + QLatin1String(name));
    }
    std::string globalConfig(const std::string& key)
    {
        return runProgram({"git", "config", "--global", key}, home_.path()).out;
    }
    WelcomeWindowController* launch(const QStringList& arguments = {})
    {
        AppDelegate::instance().applicationDidFinishLaunching(QStringList{QStringLiteral("krel")} + arguments);
        const auto shown = [] {
            WelcomeWindowController* welcome = AppDelegate::instance().welcomeWindowController();
            return welcome && welcome->isVisible();
        };
        EXPECT_TRUE(waitFor(shown));
        return AppDelegate::instance().welcomeWindowController();
    }
    // Started on a folder before the first run was done, with a full identity in the global
    // config: the folder's window and the first-run window show together.
    WelcomeWindowController* launchOverARepository()
    {
        const std::string repository = home_.file("src/project");
        EXPECT_EQ(runProgram({"git", "init", "-q", repository}, home_.path()).exitCode, 0);
        writeFile(home_.file("gitconfig"), "[user]\n\tname = Ada\n\temail = ada@example.com\n");
        AppDelegate::instance().applicationDidFinishLaunching(
            {QStringLiteral("krel"), QString::fromStdString(repository)}, QString::fromStdString(home_.path()));
        WelcomeWindowController* welcome = nullptr;
        const bool shown = waitFor([&] {
            return mainWindows().size() == 1 && (welcome = AppDelegate::instance().welcomeWindowController());
        });
        // The identity arrives after the window; without it Finish asks first.
        if (!shown || !waitFor([&] { return welcome->emailTextField()->text() == "ada@example.com"; }))
            return nullptr;
        return welcome;
    }
    static QMessageBox* waitForAlert(WelcomeWindowController* welcome)
    {
        EXPECT_TRUE(waitFor([welcome] { return welcome->alert() && welcome->alert()->isVisible(); }));
        return welcome->alert();
    }

    TempDir home_;
    QByteArray savedGlobalConfig_;
};

TEST_F(WelcomeWindowTest, TheIdentityAndFolderAreStoredAndScannedBeforeTheFirstMainWindow)
{
    for (const char* name : {"src/one", "src/group/two"})
        ASSERT_EQ(runProgram({"git", "init", "-q", home_.file(name)}, home_.path()).exitCode, 0);
    writeFile(home_.file("gitconfig"), "[user]\n\tname = Ada\n");

    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(mainWindows().empty());
    ASSERT_TRUE(waitFor([&] { return welcome->userNameTextField()->text() == "Ada"; }));
    EXPECT_EQ(welcome->emailTextField()->text(), "");
    EXPECT_EQ(welcome->sourceDirsPathControl()->selectedPath(), QDir::homePath());
    EXPECT_TRUE(welcome->sourceDirsWarningIcon()->isVisibleTo(welcome));
    EXPECT_TRUE(welcome->finishButton()->isEnabled());

    // A full identity never takes the home folder.
    welcome->emailTextField()->setText("ada@example.com");
    welcome->finishButton()->click();
    QMessageBox* refusal = waitForAlert(welcome);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text(), "Home directory cannot be used as a source directory");
    EXPECT_EQ(refusal->informativeText(), "Please choose a subfolder instead");
    refusal->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(RepositoryList::shared().sourceDirs().isEmpty());
    EXPECT_EQ(globalConfig("user.email"), "");

    const QString source = QString::fromStdString(home_.file("src"));
    welcome->sourceDirsPathControl()->setSelectedPath(source);
    welcome->updateSourceDirectoryState();
    EXPECT_FALSE(welcome->sourceDirsWarningIcon()->isVisibleTo(welcome));
    // What the list holds when the first main window shows.
    FirstMainWindowWatch watch;
    qApp->installEventFilter(&watch);
    welcome->userNameTextField()->setText("  Ada Lovelace \n");
    welcome->finishButton()->click();
    EXPECT_FALSE(welcome->finishButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());

    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(watch.known);
    watch.known->sort();
    EXPECT_EQ(*watch.known, QStringList({source + "/group/two", source + "/one"}));
    EXPECT_EQ(globalConfig("user.name"), "Ada Lovelace\n");
    EXPECT_EQ(globalConfig("user.email"), "ada@example.com\n");
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{source + "/"});
    EXPECT_TRUE(QString::fromStdString(fileBytes(supportFile("repositories.toml").toStdString())).contains(source + "/"));
}

// Finish is drawn as the default button: Return in a field presses it.
TEST_F(WelcomeWindowTest, ReturnInAFieldPressesFinish)
{
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(waitFor([&] { return welcome->finishButton()->isEnabled(); }));
    const QString source = QString::fromStdString(home_.file("src"));
    QDir().mkpath(source);
    welcome->sourceDirsPathControl()->setSelectedPath(source);
    welcome->updateSourceDirectoryState();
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
    WelcomeWindowController* welcome = launch();
    ASSERT_TRUE(welcome);
    welcome->userNameTextField()->setText("   ");
    welcome->emailTextField()->setText("solo@example.com");

    welcome->finishButton()->click();
    QMessageBox* question = waitForAlert(welcome);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Are you sure you want to proceed with incomplete user identity?");
    question->button(QMessageBox::Cancel)->click();
    EXPECT_TRUE(welcome->finishButton()->isEnabled());
    EXPECT_TRUE(RepositoryList::shared().sourceDirs().isEmpty());

    // Confirmed, even the home folder is taken.
    welcome->finishButton()->click();
    question = waitForAlert(welcome);
    ASSERT_TRUE(question);
    question->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_EQ(globalConfig("user.email"), "solo@example.com\n");
    EXPECT_EQ(runProgram({"git", "config", "--global", "user.name"}, home_.path()).exitCode, 1);
    EXPECT_EQ(RepositoryList::shared().sourceDirs(), QStringList{QDir::homePath() + "/"});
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
    for (const auto& [chosen, kept] : cases) {
        defaults.setGitInstance(chosen);
        QFile::remove(supportFile("session.json"));
        WelcomeWindowController* welcome = launch();
        ASSERT_TRUE(welcome);
        // Its git reads are over before the application quits under them.
        QSignalSpy read(welcome, &WelcomeWindowController::identityRead);
        ASSERT_TRUE(waitFor([&] { return read.count() == 1; }));
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
        deadline.start(15000);
        QTimer::singleShot(0, welcome, [welcome] { welcome->cancelButton()->click(); });
        EXPECT_EQ(QApplication::exec(), 0) << "Cancel did not quit";
        EXPECT_EQ(defaults.value(PreferenceKey::gitInstanceType), kept);
        EXPECT_EQ(defaults.contains(PreferenceKey::customGitInstancePath), kept == 2);
        EXPECT_TRUE(mainWindows().empty());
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
    welcome->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(welcome));
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QApplication::exit(1); });
    deadline.start(15000);
    QTimer::singleShot(0, welcome, [welcome] { QTest::keyClick(welcome, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0) << "Ctrl+Q did not quit";
    EXPECT_TRUE(mainWindows().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(WelcomeWindowTest, OverARepositoryItComesFirstAndCancelKeepsTheRepositoryOpen)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    QPointer<WelcomeWindowController> welcome = launch({QString::fromStdString(repo.path())});
    ASSERT_TRUE(welcome);
    ASSERT_TRUE(waitFor([&] { return !mainWindows().empty() && mainWindows()[0]->isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == welcome; })) << "the first-run window is in front";

    // Cancel closes it alone: the loop below ends with 7 unless the application quits first.
    QObject::connect(welcome, &QObject::destroyed, [] {
        QTimer::singleShot(0, [] { QApplication::exit(7); });
    });
    QTimer::singleShot(0, welcome, [welcome] { welcome->cancelButton()->click(); });
    EXPECT_EQ(QApplication::exec(), 7) << "Cancel quit the application";
    EXPECT_FALSE(welcome);
    ASSERT_EQ(mainWindows().size(), 1u);
    EXPECT_TRUE(mainWindows()[0]->isVisible());
}

TEST_F(WelcomeWindowTest, WithASourceFolderStartAndReopenOpenAMainWindow)
{
    RepositoryList::shared().setSourceDirs({QString::fromStdString(home_.file("src"))});
    AppDelegate::instance().applicationDidFinishLaunching({QStringLiteral("krel")});
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 1; }));
    EXPECT_FALSE(AppDelegate::instance().welcomeWindowController());
    manager().closeAllWindows();

    RepositoryList::shared().setSourceDirs({});
    EXPECT_FALSE(AppDelegate::instance().applicationShouldOpenUntitledFile(true));
    ASSERT_TRUE(AppDelegate::instance().welcomeWindowController());
    EXPECT_TRUE(AppDelegate::instance().welcomeWindowController()->isVisible());
    EXPECT_TRUE(mainWindows().empty());
}

// Started on a folder before the first run was done: the folder's window and the welcome show
// together, and the manager that Finish opens must not hide the folder's window.
TEST_F(WelcomeWindowTest, FinishOpensTheManagerBesideAWindowThatIsAlreadyOpen)
{
    WelcomeWindowController* welcome = launchOverARepository();
    ASSERT_TRUE(welcome);
    MainWindow* first = mainWindows().front();

    welcome->sourceDirsPathControl()->setSelectedPath(QString::fromStdString(home_.file("src")));
    welcome->updateSourceDirectoryState();
    ASSERT_TRUE(waitFor([&] { return welcome->finishButton()->isEnabled(); }));
    welcome->finishButton()->click();
    ASSERT_TRUE(waitFor([&] { return mainWindows().size() == 2; }));
    MainWindow* manager = mainWindows()[0] == first ? mainWindows()[1] : mainWindows()[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_NE(manager->geometry().topLeft(), first->geometry().topLeft());
}

// What an X11 window manager learns of the first-run window: whether it is a transient window,
// and of which parent, both read as the window is mapped.
struct MappedTransientParent : QObject {
    QWindow* parent = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const WelcomeWindowController* welcome = AppDelegate::instance().welcomeWindowController();
        if (event->type() == QEvent::Show && welcome && watched == welcome->windowHandle()
            && welcome->windowHandle()->type() == Qt::Dialog)
            parent = welcome->windowHandle()->transientParent();
        return false;
    }
};

// The repository window the launch named showed after this one: clicking it must not bury the
// first-run window, whose refusal the user still has to answer.
TEST_F(WelcomeWindowTest, ItIsMappedAboveTheRepositoryWindowBesideIt)
{
    MappedTransientParent mapped;
    qApp->installEventFilter(&mapped);
    WelcomeWindowController* welcome = launchOverARepository();
    ASSERT_TRUE(welcome);
    MainWindow* window = mainWindows().front();
    EXPECT_TRUE(waitFor([&] { return mapped.parent == window->windowHandle(); }));
    EXPECT_TRUE(welcome->isVisible());
    qApp->removeEventFilter(&mapped);
}

// Its refusal answers the first-run window alone: the repository window beside it stays usable.
TEST_F(WelcomeWindowTest, ARefusalLeavesTheRepositoryWindowBesideItUsable)
{
    WelcomeWindowController* welcome = launchOverARepository();
    ASSERT_TRUE(welcome);
    // As when the repository window shows after this one: it is kept above that window.
    MainWindow* window = mainWindows().front();
    window->hide();
    window->show();
    ASSERT_TRUE(waitFor([&] { return welcome->windowHandle()->transientParent() == window->windowHandle(); }));
    KrelWindowController* tab = window->selectedWindow();
    ASSERT_TRUE(tab && tab->sidebar());
    RepositoryController* controller = tab->repositoryController();
    ASSERT_TRUE(waitFor([&] { return controller->document()->repositoryData() != nullptr; }));

    welcome->finishButton()->click(); // the home folder
    QMessageBox* refusal = waitForAlert(welcome);
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(welcome->finishButton()->isEnabled());
    QTreeView* navigation = tab->sidebar()->navigation()->outlineView();
    const QModelIndex title = navigation->model()->index(0, 0);
    for (const bool localChanges : {true, false}) {
        const QModelIndex row = navigation->model()->index(localChanges ? 0 : 1, 0, title);
        // Through the window, as the system delivers it: a window that a modal one blocks drops it.
        const QPoint at = navigation->viewport()->mapTo(window, navigation->visualRect(row).center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(waitFor([&] { return controller->isCommitViewHidden() != localChanges; })) << localChanges;
    }
    refusal->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(welcome->finishButton()->isEnabled());
}

} // namespace
