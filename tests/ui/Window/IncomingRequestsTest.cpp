#include "WindowTestSupport.h"

#include "History/HistoryWindow.h"
#include "History/HistoryListModel.h"
#include "Window/KrelCliRequest.h"
#include "Window/Launch/LaunchArguments.h"
#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "ui/GivenServices.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <QDialog>

namespace krel::test {
namespace {

class IncomingRequestsTest : public WindowTest {};

TEST_F(IncomingRequestsTest, ArgumentsAreSortedIntoUrlsLauncherRequestsAndFoldersFromTheWorkingDirectory)
{
    const LaunchArguments parsed = LaunchArguments::parse(
        {QStringLiteral("x-github-client://openRepo/x"), QStringLiteral("../other"),
         QStringLiteral("a#!_sep_w!#b"), QStringLiteral("/abs/repo"), QStringLiteral("file:///srv/r"),
         QStringLiteral("name:with-colon")},
        QStringLiteral("/home/user/src"));
    EXPECT_EQ(parsed.urlEvents, QStringList{QStringLiteral("x-github-client://openRepo/x")});
    EXPECT_EQ(parsed.launcherRequests, QStringList{QStringLiteral("a#!_sep_w!#b")});
    EXPECT_EQ(parsed.fileUrls, QList<QUrl>{QUrl(QStringLiteral("file:///srv/r"))});
    EXPECT_EQ(parsed.folders, (QStringList{QStringLiteral("/home/user/other"), QStringLiteral("/abs/repo"),
                                           QStringLiteral("/home/user/src/name:with-colon")}));
}

TEST_F(IncomingRequestsTest, SchemeUrlsBecomeCloneRequestsOrAreLoggedAndDropped)
{
    manager().openNewWindow();
    const QString received = QStringLiteral("Received URL from custom scheme: ");
    struct Case {
        const char* url;
        const char* clone; // null: no clone request
    };
    const Case cases[] = {
        {"x-github-client://openRepo/https://host/r.git?x=1&y=2", "https://host/r.git?x=1"},
        {"x-github-client://openRepo/https%3A%2F%2Fhost%2Fr.git", "https%3A%2F%2Fhost%2Fr.git"},
        {"x-github-client://openRepo/https%3A%2F%2Fhost%2Fr.git%26b%3D1&c", "https%3A%2F%2Fhost%2Fr.git%26b%3D1"},
        {"x-github-client://openRepo/x-github-client://openRepo/host/r.git",
         "x-github-client://openRepo/host/r.git"},
        {"x-github-client://openRepo/%zz", "%zz"},
        {"x-github-client://other/https://host/r.git", nullptr},
        {"https://host/r.git", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogCapture log(LogLevel::Info);
        AppDelegate::instance().handleUrlEvent(QString::fromUtf8(c.url));
        QStringList expected{received + QString::fromUtf8(c.url)};
        if (c.clone)
            expected << QStringLiteral("Clone requested for '") + QString::fromUtf8(c.clone) + QStringLiteral("'");
        EXPECT_EQ(log.messages(LogLevel::Info), expected);
    }
}

TEST_F(IncomingRequestsTest, ACloneUrlThatWouldBeAnOptionIsDroppedAndAMissingUrlIsAnError)
{
    manager().openNewWindow();
    {
        LogCapture log(LogLevel::Warning);
        AppDelegate::instance().handleUrlEvent(QStringLiteral("x-github-client://openRepo/--upload-pack=touch%20x"));
        EXPECT_EQ(log.messages(LogLevel::Warning),
                  QStringList{QStringLiteral("Dropped the clone URL '--upload-pack=touch%20x': it starts with '-'")});
    }
    LogCapture log(LogLevel::Info);
    AppDelegate::instance().handleUrlEvent(QString());
    EXPECT_EQ(log.messages(LogLevel::Error), QStringList{QStringLiteral("Received invalid custom URL.")});
    EXPECT_TRUE(log.messages(LogLevel::Info).isEmpty());
}

TEST_F(IncomingRequestsTest, CredentialsInAUrlNeverReachTheLog)
{
    manager().openNewWindow();
    LogCapture log(LogLevel::Verbose);
    AppDelegate::instance().handleUrlEvent(QStringLiteral("x-github-client://openRepo/https://me:s3cret@host/r.git"));
    ASSERT_FALSE(log.messages().isEmpty());
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
}

TEST_F(IncomingRequestsTest, TheLaunchersLogOfAFileOpensItsHistoryOnceTheRepositoryHasLoaded)
{
    TestRepo repo;
    const std::string atRoot = repo.commitFile("a.txt", "x", "first");
    const std::string inSub = repo.commitFile("sub/a.txt", "y", "second");
    repo.commitFile("b.txt", "z", "third");
    // The terminal's folder names the file; the first request opens the repository's tab.
    struct Case {
        std::string workingDirectory;
        const char* path;
        std::string sha;
    };
    const Case cases[] = {{repo.path(), "a.txt", atRoot}, {repo.file("sub"), "sub/a.txt", inSub}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        KrelCliRequest::handle(manager(), {QString::fromStdString(c.workingDirectory),
                                QStringList{"/usr/bin/krel", "log", "--", "a.txt"}.join(KrelCliRequest::argumentSeparator)});
        QPointer<HistoryWindow> window = waitForNewWindow<HistoryWindow>();
        ASSERT_TRUE(window);
        const auto* file = std::get_if<FileHistoryMode::File>(&window->mode().value);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->path, QString::fromUtf8(c.path));
        ASSERT_TRUE(waitFor([&] { return window->isLoaded(); }));
        ASSERT_EQ(window->model().items().size(), 1u);
        EXPECT_EQ(window->model().items().front()->sha().hexString().toStdString(), c.sha);
        window->close();
        EXPECT_TRUE(waitFor([&] { return !window; }));
    }
}

// With two main windows, the second the one the user was in, work that comes from outside goes
// there: a folder named to Krel opens as its tab and a folder without a repository is told there;
// the shell command's failure is told in its terminal alone.
TEST_F(IncomingRequestsTest, WorkFromOutsideGoesToTheMainWindowLastUsed)
{
    giveWindowCommands();
    TestRepo first, second, third;
    for (TestRepo* repo : {&first, &second, &third})
        repo->commitFile("a.txt", "1", "first");
    KrelWindowController* firstTab = open(first.path());
    MainWindow* one = firstTab->mainWindow();
    MainWindow* two = manager().openNewWindow()->mainWindow();
    ASSERT_NE(one, two);
    ASSERT_EQ(open(second.path())->mainWindow(), two);
    // The first window's repository manager must not take what the second is asked for.
    manager().openNewTab(firstTab);
    two->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(two));
    // The user goes to a terminal: no window of Krel is active while `krel` runs.
    QApplication::setActiveWindow(nullptr);

    std::optional<QString> answered;
    const auto answer = [&answered](const QString& failures) { answered = failures; };
    const QString cwd = QString::fromStdString(first.path());
    AppDelegate::instance().handleCommandLine({"krel", QString::fromStdString(third.path())}, cwd, answer);
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, QString());
    EXPECT_EQ(tabPaths(two), (QStringList{QString::fromStdString(second.path()), QString::fromStdString(third.path())}));
    // The first window keeps its repository manager: it was not the one the repository went to.
    EXPECT_EQ(tabPaths(one), (QStringList{QString::fromStdString(first.path()), QStringLiteral("<manager>")}));

    TempDir plain;
    const auto alertShown = [](MainWindow* window) {
        for (auto* alert : window->findChildren<OpenRepositoryAlertController*>())
            if (alert->isVisible())
                return true;
        return false;
    };
    QApplication::setActiveWindow(nullptr);
    answered.reset();
    KrelCliRequest::handle(manager(), {QString::fromStdString(plain.path()), QStringLiteral("/usr/bin/krel")}, answer);
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_TRUE(answered->contains("is not a Git repository")) << answered->toStdString();
    QTest::qWait(0);
    EXPECT_FALSE(alertShown(one) || alertShown(two));

    answered.reset();
    AppDelegate::instance().handleCommandLine({"krel", QString::fromStdString(plain.path())}, cwd, answer);
    ASSERT_TRUE(waitFor([&] { return answered.has_value(); }));
    EXPECT_TRUE(waitFor([&] { return alertShown(two); }));
    EXPECT_FALSE(alertShown(one));
    for (MainWindow* window : {one, two})
        for (auto* alert : window->findChildren<OpenRepositoryAlertController*>())
            alert->cancel();
}

// `krel <folder>` while Create Branch… waits on the window, from the desktop (a launch) or from
// the shell (its request over the bus): the waiting tab stays in front with its sheet, the new tab
// beside it, and Return creates the branch where the sheet was opened. The new tab comes to the
// front by itself once the sheet is answered, unless the user chose another tab meanwhile.
TEST_F(IncomingRequestsTest, ATabHandedOverWhileASheetWaitsComesToTheFrontOnceTheSheetIsAnswered)
{
    giveWindowCommands();
    using Answer = std::function<void(const QString&)>;
    // As the shell command sends it over the bus.
    const auto shellCommand = [this](const QString& folder, const QString& cwd, Answer answer) {
        KrelCliRequest::execute(manager(),
                                cwd + KrelCliRequest::workingDirectorySeparator +
                                    QStringList{"/usr/bin/krel", folder}.join(KrelCliRequest::argumentSeparator),
                                std::move(answer));
    };
    const struct {
        const char* way;
        std::function<void(const QString& folder, const QString& cwd, Answer)> handOver;
        bool userSwitches;
    } cases[] = {
        {"a launch from the desktop",
         [](const QString& folder, const QString& cwd, Answer answer) {
             AppDelegate::instance().handleCommandLine({"krel", folder}, cwd, std::move(answer));
         },
         false},
        {"the shell command", shellCommand, false},
        {"the shell command, the user choosing another tab after the answer", shellCommand, true},
    };
    for (const auto& [way, handOver, userSwitches] : cases) {
        SCOPED_TRACE(way);
        TestRepo first, second, handed;
        for (TestRepo* repo : {&first, &second, &handed})
            repo->commitFile("a.txt", "1", "first");
        const auto [firstTab, secondTab] = openAsTwoTabs(first, second);
        ASSERT_TRUE(firstTab && secondTab);
        MainWindow* window = firstTab->mainWindow();
        QDialog* sheet = openCreateBranchSheet(firstTab);
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor([&] { return sheet->isAncestorOf(QApplication::focusWidget()); }));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("topic"));

        std::optional<QString> answered;
        handOver(QString::fromStdString(handed.path()), QString::fromStdString(first.path()),
                 [&answered](const QString& failures) { answered = failures; });
        KrelWindowController* handedTab = nullptr;
        ASSERT_TRUE(waitFor([&] { return answered.has_value() && (handedTab = tabShowing(handed.path())); }));
        EXPECT_EQ(*answered, QString());
        EXPECT_EQ(handedTab->mainWindow(), window);
        QTest::qWait(0);
        EXPECT_EQ(window->selectedWindow(), firstTab);
        ASSERT_TRUE(sheet->isVisible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        const auto hasTopic = [](TestRepo& repo) {
            return repo.tryGit({"rev-parse", "--verify", "--quiet", "refs/heads/topic"}).exitCode == 0;
        };
        ASSERT_TRUE(waitFor([&] { return !QApplication::activeModalWidget() && hasTopic(first); }));
        EXPECT_FALSE(hasTopic(handed));
        if (userSwitches)
            window->selectWindow(secondTab);
        KrelWindowController* expected = userSwitches ? secondTab : handedTab;
        EXPECT_TRUE(waitFor([&] { return window->selectedWindow() == expected; }));
        QTest::qWait(0);
        EXPECT_EQ(window->selectedWindow(), expected);
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace krel::test
