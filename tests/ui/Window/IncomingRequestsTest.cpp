#include "WindowTestSupport.h"

#include "History/HistoryWindow.h"
#include "History/HistoryListModel.h"
#include "Window/KrelCliRequest.h"
#include "Window/Launch/LaunchArguments.h"
#include "support/LogCapture.h"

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

} // namespace
} // namespace krel::test
