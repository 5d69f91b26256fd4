/*
 * Checks how the default application and the other applications for a file are found, and how one
 * is launched on it. The first test lays out data and configuration folders with two desktop
 * entries, then starts this same program again with the XDG variables pointing there. The second
 * test does the actual checks in that child process and is skipped in an ordinary run. The root
 * folder, passed in an environment variable, is what the two share; the child's exit code and
 * output carry the result back.
 */
#include "platform/DesktopApplications.h"
#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace krel;

namespace {

// Set by the first test for its child process; when it is unset, the second test knows that it was
// not started that way.
constexpr char rootVariable[] = "KREL_DESKTOP_ENTRIES_ROOT";

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray desktopEntry(const QString& name, const QString& exec, const QString& icon)
{
    return "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + exec.toUtf8() + "\nIcon="
        + icon.toUtf8() + "\nMimeType=text/plain;\n";
}

} // namespace

// GIO reads the XDG folders once per process, so the checks run in a fresh copy of this program
// started with folders of their own.
TEST(DesktopApplications, ListsTheDefaultFirstAndLaunchesAnEntryOnTheFiles)
{
    krel::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    // In this command line "alpha" becomes the shell's $0 and the file that replaces %f becomes
    // $1. The script writes $1 to root/launched, which shows later what the entry was started
    // with.
    writeText(root + "/system/applications/krel-test-alpha.desktop",
              desktopEntry("Alpha", "/bin/sh -c 'printf %s \"$1\" > " + root + "/launched' alpha %f",
                           "krel-test-alpha"));
    // Beta goes into the user's data folder and Alpha into a system one, so the listing has to
    // combine both places.
    writeText(root + "/data/applications/krel-test-beta.desktop",
              desktopEntry("Beta", "/bin/true %f", root + "/beta.png"));
    // What update-desktop-database leaves beside the entries; GIO lists a type's applications from it.
    writeText(root + "/system/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=krel-test-alpha.desktop;\n");
    writeText(root + "/data/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=krel-test-beta.desktop;\n");
    // Makes Beta the default by configuration, so its first place does not rest on the order of
    // the folders alone.
    writeText(root + "/config/mimeapps.list", "[Default Applications]\ntext/plain=krel-test-beta.desktop\n");
    writeText(root + "/notes.txt", "notes\n");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(rootVariable, root);
    environment.insert("XDG_DATA_HOME", root + "/data");
    // The system folder stays last, for the file types' database; its applications come after ours.
    environment.insert("XDG_DATA_DIRS", root + "/system:/usr/share");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_CONFIG_DIRS", root + "/system-config");
    child.setProcessEnvironment(environment);
    // One stream keeps the child's messages in order for the failure text below.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The link leads to the running test program, so the child is the same build. The filter
    // limits it to the second test; without it the child would run this test too and start another
    // child.
    child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {"--gtest_filter=DesktopApplicationsInOwnFolders.*"});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A run that skipped its test, or matched none, ends with code 0 as well, so the count of
    // passed tests has to be checked too.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST(DesktopApplicationsInOwnFolders, DefaultFirstThenTheOthersAndLaunch)
{
    const QString root = qEnvironmentVariable(rootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "started by ListsTheDefaultFirstAndLaunchesAnEntryOnTheFiles";
    const QString file = root + "/notes.txt";
    const auto preferred = DesktopApplications::defaultFor(file);
    ASSERT_TRUE(preferred);
    EXPECT_EQ(preferred->desktopId, "krel-test-beta.desktop");
    EXPECT_EQ(preferred->name, "Beta");
    // An icon file by its path, a themed icon by its names.
    EXPECT_EQ(preferred->iconNames, QStringList{root + "/beta.png"});
    // The front entry is the name given in the desktop file; further names may follow it, so the
    // list is not compared as a whole.
    const QStringList alphaIcon = DesktopApplications::iconNames("krel-test-alpha.desktop");
    ASSERT_FALSE(alphaIcon.isEmpty());
    EXPECT_EQ(alphaIcon.front(), "krel-test-alpha");
    EXPECT_TRUE(DesktopApplications::iconNames("krel-test-missing.desktop").isEmpty());
    QStringList ids;
    for (const auto& application : DesktopApplications::allFor(file))
        ids << application.desktopId;
    // Just the first two are compared, because applications from /usr/share can follow them and
    // differ between machines.
    EXPECT_EQ(ids.mid(0, 2), (QStringList{"krel-test-beta.desktop", "krel-test-alpha.desktop"}));

    ASSERT_TRUE(DesktopApplications::launch("krel-test-alpha.desktop", {file}));
    const QString marker = root + "/launched";
    // The launched program runs on its own, so its result has to be waited for. The shell creates
    // the file before printf fills it, hence the wait for a size above zero and not for mere
    // existence.
    ASSERT_TRUE(krel::test::waitFor([&] { return QFileInfo(marker).size() > 0; }, std::chrono::seconds(10)));
    QFile launched(marker);
    ASSERT_TRUE(launched.open(QIODevice::ReadOnly));
    // printf '%s' adds no newline, so the content has to equal the path exactly.
    EXPECT_EQ(QString::fromUtf8(launched.readAll()), file);
    EXPECT_FALSE(DesktopApplications::launch("krel-test-missing.desktop", {file}));
}
