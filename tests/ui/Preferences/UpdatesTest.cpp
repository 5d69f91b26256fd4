/*
 * Drives the update controller and its preferences pane against small HTTP servers on the loopback
 * address, so no test depends on an outside network. A test points the controller's site at such a
 * server, starts a check, and then reads the outcome from the window's widgets, the stored
 * defaults and the paths the server was asked for. Ports that were opened and closed again stand
 * for unreachable feeds, and listeners that never reply stand for silent ones. Settings go through
 * the shared UserDefaults::standard(), so what a test stores there is visible to the controller
 * and the pane alike. Version comparison is also tested directly on feed bytes, without a server.
 */
#include "Preferences/UpdateController.h"
#include "Preferences/UpdatesPreferencesController.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

// A feed on 127.0.0.1 that records every path asked for, and serves `files` at their paths.
class FeedServer {
public:
    explicit FeedServer(QByteArray body) : body_(std::move(body))
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        // Replies are sent from signal handlers, so the server answers only while the test runs
        // the event loop, as it does when waiting.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    // A request may arrive in several pieces. Nothing is answered until the blank
                    // line that ends the headers is in the buffer.
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    // The path is the second word of the request line: "GET /update/feed.xml
                    // HTTP/1.1" gives "/update/feed.xml".
                    const QString path = QString::fromLatin1(request_.split(' ').value(1));
                    paths << path;
                    request_.clear();
                    // An unlisted path gets the feed body instead of a 404, so a wrong feed path
                    // shows up in the recorded paths and not as a failed check.
                    const QByteArray& body = files.count(path) ? files[path] : body_;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Qt sends what is still waiting to be written before it closes the socket, so
                    // the body is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl site() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }
    // Replaces the body for later requests. A feed that must contain the server's own port can
    // only be built once the server is listening.
    void setFeed(QByteArray body) { body_ = std::move(body); }

    QStringList paths;
    std::map<QString, QByteArray> files;

private:
    QTcpServer server_;
    QByteArray body_;
    // One buffer serves all connections, which works as long as requests come one after another.
    // It is emptied after each complete request.
    QByteArray request_;
};

// Builds a feed whose first item carries the given version and whose second is an older 0.9. The
// sparkle:version of 9000 is a decoy: with "2.10" the check must still report 2.10, so the short
// version string is the one that counts.
QByteArray appcast(const QByteArray& version)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Krel</title><item><title>Krel " + version + "</title>"
           "<sparkle:releaseNotesLink>https://krel.example/releases/" + version + "</sparkle:releaseNotesLink>"
           "<enclosure url=\"https://krel.example/Krel.zip\" sparkle:version=\"9000\" sparkle:shortVersionString=\""
           + version + "\"/></item>"
           "<item><title>Old</title><enclosure url=\"https://krel.example/old.zip\" sparkle:shortVersionString=\"0.9\"/></item>"
           "</channel></rss>\n";
}

// Holds a new controller for each test, posing as version 2.10. That number separates numeric from
// textual ordering, since 2.10 is above 2.9 but sorts below it as text.
class UpdatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        isolateGitEnvironment();
        uiApplication();
        controller.currentVersion = QStringLiteral("2.10");
    }
    void TearDown() override
    {
        // The window is destroyed while the controller still exists, because fixture members
        // outlive TearDown.
        if (controller.window())
            delete controller.window();
    }

    // Runs one check to its end and returns the message shown. The spy is attached before the
    // check starts, so even a signal sent at once is counted, and it is new for each call, so the
    // awaited count is always 1.
    QString checkAgainst(const QUrl& site)
    {
        controller.site = site;
        QSignalSpy finished(&controller, &UpdateController::checkFinished);
        controller.checkForUpdates();
        EXPECT_TRUE(waitFor([&] { return finished.count() == 1; }));
        return controller.window()->findChild<QLabel*>("updateMessage")->text();
    }

    UpdateController controller;
};

TEST_F(UpdatesTest, TellsOfANewerVersionAndAsksForTheFeedOnly)
{
    FeedServer server(appcast("2.11"));
    EXPECT_EQ(checkAgainst(server.site()), "Krel 2.11 is available. You have 2.10.");
    // isVisibleTo asks whether the button would show if its window did, so the result does not
    // depend on the window being on screen.
    EXPECT_TRUE(controller.window()->findChild<QPushButton*>("openReleasePageButton")->isVisibleTo(controller.window()));
    EXPECT_EQ(server.paths, QStringList{"/update/feed.xml"});
    EXPECT_TRUE(UserDefaults::standard().value(PreferenceKey::lastUpdateCheckTime).has_value());

    UserDefaults::standard().set(PreferenceKey::applicationUpdateChannel, 1);
    checkAgainst(server.site());
    // The paths add up over both checks. Channel 1 reads the stable feed, while the first check,
    // with no channel stored, read the general one.
    EXPECT_EQ(server.paths, (QStringList{"/update/feed.xml", "/update/feed-stable.xml"}));
    UserDefaults::standard().remove(PreferenceKey::applicationUpdateChannel);
}

TEST_F(UpdatesTest, SameVersionIsUpToDateAndAnUnreachableFeedSaysSo)
{
    FeedServer server(appcast("2.10"));
    EXPECT_EQ(checkAgainst(server.site()), "You're up to date! Krel 2.10 is the newest version.");

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // Listening and then closing yields a port number that was just free, so a connection to it is
    // refused quickly instead of timing out.
    closed.close();
    const QString message = checkAgainst(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_TRUE(message.startsWith("Cannot check for updates: ")) << message.toStdString();
}

// An automatic check still waiting on a feed that never answers (a network that drops packets)
// must not swallow the answer to the check the user then asks for.
TEST_F(UpdatesTest, AskingDuringASilentAutomaticCheckStillAnswers)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UserDefaults::standard().set(PreferenceKey::automaticallyCheckForUpdates, true);
    controller.site = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    controller.startAutomaticChecks();
    // The automatic check must have connected before the user's check begins, or the two would not
    // overlap. Nobody accepts or answers this connection, so that check stays open.
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections(); }));

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    controller.site = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    controller.checkForUpdates();
    const auto message = [&] { return controller.window()->findChild<QLabel*>("updateMessage")->text(); };
    // The label is polled instead of counting finished checks, because two checks are under way
    // and only the user's answer matters.
    EXPECT_TRUE(waitFor([&] { return message().startsWith("Cannot check for updates: "); })) << message().toStdString();
    EXPECT_EQ(controller.window()->findChild<QPushButton*>("closeButton")->text(), "Close");
}

// A check that did not reach the feed is not the last check: the pane keeps showing the last one
// that did, and the next automatic check still waits an interval instead of asking again at once.
TEST_F(UpdatesTest, AFailedCheckIsNotShownAsTheLastAndTheNextWaits)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    UserDefaults::standard().set(PreferenceKey::automaticallyCheckForUpdates, true);
    checkAgainst(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    EXPECT_FALSE(UserDefaults::standard().value(PreferenceKey::lastUpdateCheckTime).has_value());
    UpdatesPreferencesController pane;
    EXPECT_EQ(pane.lastUpdateCheckTextField()->text(), "never");
    const std::optional<int> next = controller.nextAutomaticCheckInMs();
    ASSERT_TRUE(next.has_value());
    // The value is in milliseconds, so the bound is 50 minutes. It is a lower bound because some
    // time passes between the failed check and this question.
    EXPECT_GT(*next, 3000 * 1000);
}

// apt updates an install from the package: there Krel asks no feed until the user turns the
// checks on, and the pane shows them off.
TEST_F(UpdatesTest, AnInstallFromThePackageLeavesTheChecksOffUntilTurnedOn)
{
    TempDir installed;
    // This marker file in the application directory is what makes the controller treat the install
    // as coming from a package.
    writeFile(installed.file("installed-by-package"), "apt\n");
    QTcpServer feed;
    ASSERT_TRUE(feed.listen(QHostAddress::LocalHost));
    controller.site = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(feed.serverPort()));
    controller.applicationDirectory = QString::fromStdString(installed.path());
    EXPECT_FALSE(controller.automaticChecksOn());
    controller.startAutomaticChecks();
    EXPECT_FALSE(controller.nextAutomaticCheckInMs().has_value());
    // The pane says who updates this install, downloads nothing and reads the stable feed until
    // told otherwise.
    UserDefaults::standard().set(PreferenceKey::automaticallyDownloadUpdates, true);
    // The stored preference is true, yet downloads stay off: for a package install the setting
    // alone does not turn them on.
    EXPECT_FALSE(controller.automaticDownloadsOn());
    {
        UpdatesPreferencesController pane(controller);
        EXPECT_FALSE(pane.automaticallyDownloadUpdatesCheckBox()->isChecked());
        EXPECT_FALSE(pane.automaticallyDownloadUpdatesCheckBox()->isEnabled());
        EXPECT_FALSE(pane.automaticallyCheckForUpdatesCheckBox()->isChecked());
        EXPECT_EQ(pane.updateChannelPopUpButton()->currentText(), "Stable");
        ASSERT_TRUE(pane.packageNote());
        EXPECT_TRUE(pane.packageNote()->text().contains("apt installs its updates"));
    }
    EXPECT_EQ(controller.channel(), 1);

    // Nothing calls startAutomaticChecks again, so the request awaited next shows that the
    // controller reacts to the changed default by itself.
    UserDefaults::standard().set(PreferenceKey::automaticallyCheckForUpdates, true);
    ASSERT_TRUE(waitFor([&] { return feed.hasPendingConnections(); }));
    QTcpSocket* asked = feed.nextPendingConnection();
    // The comma expression gives the socket up to 20 ms to read and then yields false, so only
    // bytesAvailable on a later round ends the wait.
    ASSERT_TRUE(waitFor([&] { return asked->bytesAvailable() > 0 || (asked->waitForReadyRead(20), false); }));
    EXPECT_TRUE(asked->readAll().startsWith("GET /update/feed-stable.xml "));
}

// With automatic downloads on, a newer version's file is downloaded with its progress shown and
// kept only when it is what the feed gives for it; it is then offered for installing.
TEST_F(UpdatesTest, ANewerVersionIsDownloadedAndKeptOnlyWhenItMatchesTheFeed)
{
    QByteArray package;
    // Counting upwards gives content that does not repeat, so lost or swapped pieces would change
    // the bytes. The loop stops at 307202 bytes, just over 300 KiB.
    for (int i = 0; package.size() < 300 * 1024; ++i)
        package += QByteArray::number(i) + '\n';
    const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex();
    const qint64 size = package.size();
    struct Case {
        const char* name;
        QByteArray attributes; // of the enclosure, beside its url
        const char* said;      // in the window's message
        bool kept;
    };
    // The two sizes that are off by one fail differently: one byte too few in the feed is reported
    // as a file that is too large, one too many as a mismatch. The wrong digest has the 64 hex
    // digits of a real SHA-256, so it fails by value and not by form.
    const Case cases[] = {
        {"size and digest match", "length=\"" + QByteArray::number(size) + "\" sparkle:sha256=\"" + digest + "\"",
         "is downloaded and matches the update feed", true},
        {"size alone matches", "length=\"" + QByteArray::number(size) + "\"", "is downloaded", true},
        {"another digest", "length=\"" + QByteArray::number(size) + "\" sparkle:sha256=\"" + QByteArray(64, 'a') + "\"",
         "does not match what the update feed gives for it. It was removed.", false},
        {"smaller than served", "length=\"" + QByteArray::number(size - 1) + "\"", "is larger than the update feed says", false},
        {"larger than served", "length=\"" + QByteArray::number(size + 1) + "\"", "does not match", false},
        {"nothing to check against", "", "gives no size or digest", false},
    };
    UserDefaults::standard().set(PreferenceKey::automaticallyDownloadUpdates, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so a file kept by an earlier case cannot pass for this
        // one's.
        TempDir downloads;
        controller.downloadFolder = QString::fromStdString(downloads.file("Updates"));
        FeedServer server({});
        server.files["/pool/krel_2.11_amd64.deb"] = package;
        server.setFeed("<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
                       "<enclosure url=\"" + server.site().toString().toUtf8() + "/pool/krel_2.11_amd64.deb\" "
                       + c.attributes + " sparkle:shortVersionString=\"2.11\"/></item></channel></rss>");
        controller.site = server.site();
        controller.checkForUpdates();
        auto* progress = controller.window()->findChild<QProgressBar*>();
        ASSERT_TRUE(progress);
        // The progress bar is found and spied on before the event loop runs again, so no change
        // made during the download is missed.
        QSignalSpy shown(progress, &QProgressBar::valueChanged);
        const auto message = [&] { return controller.window()->findChild<QLabel*>("updateMessage")->text(); };
        ASSERT_TRUE(waitFor([&] { return message().contains(QString::fromUtf8(c.said)); }))
            << message().toStdString();
        const QString kept = controller.downloadFolder + "/krel_2.11_amd64.deb";
        auto* install = controller.window()->findChild<QPushButton*>("installUpdateButton");
        EXPECT_EQ(install->isVisibleTo(controller.window()), c.kept);
        EXPECT_EQ(QFileInfo::exists(kept), c.kept);
        // No partial file may remain, whether the package was kept or refused.
        EXPECT_FALSE(QFileInfo::exists(kept + ".part"));
        if (c.kept) {
            EXPECT_EQ(fileBytes(kept.toStdString()), package.toStdString());
            ASSERT_FALSE(shown.isEmpty());
            // Progress counts in KiB, rounded down: 307202 / 1024 gives a last value of 300.
            EXPECT_EQ(shown.last().at(0).toInt(), int(size / 1024));
        }
        controller.window()->close();
        // The next case needs a new window. With the old one still there, its text could satisfy
        // the next wait at once, as "is downloaded" is part of the first case's message as well as
        // the second's.
        ASSERT_TRUE(waitFor([&] { return !controller.window(); }));
    }
    UserDefaults::standard().remove(PreferenceKey::automaticallyDownloadUpdates);
}

TEST_F(UpdatesTest, FeedsAreReadByTheirNewestVersion)
{
    using Kind = UpdateChecker::Result::Kind;
    struct Case {
        const char* name;
        QByteArray feed;
        Kind kind;
        const char* version;
    };
    // Parts compare as whole numbers: 9 is below 10, so 2.9 is up to date, and 100 is above 10, so
    // 2.100 is newer. The feed's version is returned even when it is not newer, and is empty when
    // reading fails.
    const Case cases[] = {
        {"numeric order", appcast("2.9"), Kind::upToDate, "2.9"},
        {"two digits", appcast("2.100"), Kind::newer, "2.100"},
        {"no items", "<rss><channel></channel></rss>", Kind::failed, ""},
        {"not xml", "<rss><channel><item>", Kind::failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = UpdateChecker::evaluate(c.feed, QStringLiteral("2.10"));
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.version, QString::fromLatin1(c.version));
    }
    // A page that is no web address is not offered.
    const auto result = UpdateChecker::evaluate(
        "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
        "<sparkle:releaseNotesLink>file:///etc/passwd</sparkle:releaseNotesLink>"
        "<sparkle:shortVersionString>3.0</sparkle:shortVersionString></item></channel></rss>",
        QStringLiteral("2.10"));
    // The version here comes from a child element, with no enclosure at all. Dropping the page
    // does not drop the version.
    EXPECT_EQ(result.version, "3.0");
    EXPECT_TRUE(result.page.isEmpty());
}

TEST_F(UpdatesTest, PaneShowsTheIntervalClassAndStoresTheChoice)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Two hours is none of the offered intervals, so the pane has to show the nearest thing it has
    // a class for, which is daily.
    defaults.set(PreferenceKey::updateCheckInterval, 7200.0);
    UpdatesPreferencesController pane(controller);
    EXPECT_FALSE(pane.packageNote());
    // The switch is the user's to turn, and is kept.
    QCheckBox* download = pane.automaticallyDownloadUpdatesCheckBox();
    EXPECT_TRUE(download->isEnabled());
    EXPECT_FALSE(download->isChecked());
    download->click();
    EXPECT_TRUE(defaults.value(PreferenceKey::automaticallyDownloadUpdates));
    defaults.remove(PreferenceKey::automaticallyDownloadUpdates);
    EXPECT_EQ(pane.updateIntervalPopUpButton()->currentText(), "daily");
    EXPECT_EQ(pane.lastUpdateCheckTextField()->text(), "never");
    EXPECT_EQ(pane.updateChannelPopUpButton()->currentData().toInt(), 2);
    pane.updateIntervalPopUpButton()->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to have the choice stored.
    emit pane.updateIntervalPopUpButton()->activated(1);
    EXPECT_EQ(defaults.value(PreferenceKey::updateCheckInterval), 86400.0);
    // Only the exact hourly and weekly values keep their class. Half a second over an hour, a
    // negative value and one beyond a week all become daily, 86400 seconds.
    for (const auto& [seconds, shown] : {std::pair{3600.0, 3600}, std::pair{3600.5, 86400}, std::pair{604800.0, 604800},
                                         std::pair{-1.0, 86400}, std::pair{700000.0, 86400}})
        EXPECT_EQ(UpdatesPreferencesController::intervalClass(seconds), shown) << seconds;
}

} // namespace
} // namespace krel::test
