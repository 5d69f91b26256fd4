/*
 * Installs the build into a temporary directory and checks what a desktop and a shell would find
 * there. The installation runs in SetUp, so each test has its own staged copy and none relies on
 * another having run. Files lie below the temporary directory plus the prefix, while the text
 * inside them must name the prefix alone. The checks call external programs, among them cmake,
 * desktop-file-validate, appstreamcli, update-desktop-database and xdg-mime, and the last test
 * starts the installed application itself.
 */
#include "LaunchSupport.h"

#include "support/StubPrograms.h"
#include "Appearance/Theme.h"

#include <QIcon>
#include <QImage>

namespace krel::test {
namespace {

// The build installed as `make install` does it: to a prefix, staged below DESTDIR.
class InstallTest : public LaunchTest {
protected:
    // A failed assertion here keeps the test body from running, so no test looks at a
    // half-installed tree.
    void SetUp() override
    {
        LaunchTest::SetUp();
        const RunResult result = runProgram({"cmake", "--install", KREL_BINARY_DIR, "--prefix", prefix}, destDir_.path(),
                                            {}, {{"DESTDIR", destDir_.path()}});
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    }
    // Maps a path below the prefix to its staged place: with /tmp/x as the temporary directory,
    // "bin/krel" becomes /tmp/x/opt/krel/bin/krel.
    std::string staged(const std::string& relative) const { return destDir_.path() + prefix + '/' + relative; }

    static constexpr const char* prefix = "/opt/krel";
    TempDir destDir_;
};

TEST_F(InstallTest, TheDesktopEntryIconAndAppStreamDataPassTheirValidators)
{
    const std::string entry = staged("share/applications/com.Vastrimond.Krel.desktop");
    const RunResult desktop = runProgram({"desktop-file-validate", entry}, destDir_.path());
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out << desktop.err;
    // --no-net keeps the validator from checking the links in the metadata, so the result does not
    // depend on a network.
    const RunResult appStream =
        runProgram({"appstreamcli", "validate", "--no-net", staged("share/metainfo/com.vastrimond.Krel.metainfo.xml")},
                   destDir_.path());
    EXPECT_EQ(appStream.exitCode, 0) << appStream.out << appStream.err;

    // The entry starts the installed application, where it lands once DESTDIR is gone, and takes URLs.
    const std::string text = fileBytes(entry);
    // The line feeds on both sides make each search match a whole line, so a longer path or a
    // second MIME type on the line would fail.
    EXPECT_NE(text.find("\nExec=/opt/krel/libexec/krel/krel %U\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMimeType=x-scheme-handler/x-github-client;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=com.Vastrimond.Krel\n"), std::string::npos) << text;
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(staged("share/icons/hicolor/scalable/apps/com.Vastrimond.Krel.svg"))));
}

// Menus and launchers show the installed icon; the windows show the same picture.
TEST_F(InstallTest, TheWindowsShowTheInstalledIcon)
{
    const QIcon installed(QString::fromStdString(staged("share/icons/hicolor/scalable/apps/com.Vastrimond.Krel.svg")));
    const QIcon shown = Theme::image(Theme::shared().resourceApplicationIcon);
    // Checked first because two null icons would give equal empty images and the comparison would
    // pass for nothing.
    ASSERT_FALSE(installed.isNull());
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixmap(64, 64).toImage(), installed.pixmap(64, 64).toImage());
}

// A desktop whose file manager sets no default for folders takes the first entry that names them:
// installing Krel must not make it the handler of every folder, yet it stays the one for its URLs.
TEST_F(InstallTest, InstallingClaimsTheUrlSchemeButNotFolders)
{
    const std::string share = staged("share");
    // Writes the cache of MIME types that xdg-mime looks up; without it the entry's claims would
    // not be found.
    const RunResult database = runProgram({"update-desktop-database", share + "/applications"}, destDir_.path());
    ASSERT_EQ(database.exitCode, 0) << database.err;
    TempDir home;
    // The home and configuration directories point into an empty temporary directory, and the
    // staged share is the sole system data directory. The answers then come from the installed
    // entry and not from the defaults of whoever runs the test.
    const std::map<std::string, std::string> desktop{{"HOME", home.path()},
                                                     {"XDG_CONFIG_HOME", home.file("config")},
                                                     {"XDG_DATA_HOME", home.file("data")},
                                                     {"XDG_CONFIG_DIRS", home.file("etc")},
                                                     {"XDG_DATA_DIRS", share},
                                                     {"XDG_CURRENT_DESKTOP", ""}};
    const auto defaultFor = [&](const std::string& type) {
        return runProgram({"xdg-mime", "query", "default", type}, destDir_.path(), {}, desktop).out;
    };
    EXPECT_EQ(defaultFor("inode/directory"), "");
    EXPECT_EQ(defaultFor("x-scheme-handler/x-github-client"), "com.Vastrimond.Krel.desktop\n");
}

TEST_F(InstallTest, TheShellCommandStartsTheInstalledKrelWhoseGitFindsItsHelpers)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1", "first");
    // git runs this while it reads the status, with the environment Krel gave it.
    TempDir hookDir;
    const std::string environmentFile = hookDir.file("environment");
    // The hook writes its environment to a file. Its exit status of 1 tells git to disregard the
    // monitor and scan the files itself, so the status is still right.
    writeScript(hookDir.file("hook"), "env > '" + environmentFile + "'\nexit 1\n");
    repo.git({"config", "core.fsmonitor", hookDir.file("hook")});

    QProcess* shell = launch({QStringLiteral("status")}, canonical(repo.path()), QString::fromStdString(staged("bin/krel")));
    // The shell command must end by itself while the application it started goes on running; that
    // instance is looked up separately below.
    ASSERT_TRUE(waitFor([shell] { return shell->state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(shell->exitCode(), 0) << shell->readAll().toStdString();
    const qint64 running = owningInstance();
    ASSERT_GT(running, 0);
    ASSERT_TRUE(waitForLog(QStringLiteral("Refresh '") + nameOf(repo.path()) + QStringLiteral("' data")));
    // Waits for the content and not just for the file, since the shell creates the file before env
    // has written to it.
    ASSERT_TRUE(waitFor([&] { return fileBytes(environmentFile).find("GIT_ASKPASS=") != std::string::npos; }, 30000));

    // Links in the temporary path are resolved, because the helper paths in the environment are
    // expected in that form.
    const std::string helpers = QFileInfo(QString::fromStdString(staged("libexec/krel"))).canonicalFilePath().toStdString();
    const std::string environment = fileBytes(environmentFile);
    for (const char* line : {"\nGIT_ASKPASS=", "\nSSH_ASKPASS="})
        EXPECT_NE(environment.find(line + helpers + "/krel_askpasswd\n"), std::string::npos) << line << environment;
    for (const char* helper : {"krel_askpasswd", "krel_ri", "krel_cli", "krel_passphrase_askpass", "gpg.sh"})
        EXPECT_TRUE(QFileInfo(QString::fromStdString(helpers + '/' + helper)).isExecutable()) << helper;
    // Ends the started instance, so that it does not outlive the test, and checks that its session
    // held just this repository.
    EXPECT_EQ(quitAndReadSessionTabs(running), QStringList{canonical(repo.path())});
}

} // namespace
} // namespace krel::test
