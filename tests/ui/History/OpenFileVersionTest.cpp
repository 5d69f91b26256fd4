/*
 * Checks how files are classified and handed over when opened from a revision. One test writes
 * small files and compares the launchable verdict for each. The other commits an executable
 * script, asks for it from that commit and polls the private temp directory until the copy's
 * permissions settle.
 */
#include "ui/RepositoryTab/TabTestSupport.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/CommandSupport.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "support/ShaText.h"

#include <QDirIterator>
#include <QFileInfo>

namespace krel::test {
namespace {

TEST(OpenFileVersion, LaunchersProgramsAndScriptsAreNotForADefaultHandler)
{
    TempDir dir;
    struct Case {
        const char* name;
        const char* content;
        bool launchable;
    };
    const Case cases[] = {
        {"run.sh", "#!/bin/sh\necho hi\n", true},
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", true},
        {"tool.py", "print(1)\n", true},
        {"setup.exe", "MZ\x90", true},
        {"notes.txt", "hello\n", false},
        {"picture.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file(c.name), c.content);
        EXPECT_EQ(OpenFileInEditor::isLaunchable(QString::fromStdString(dir.file(c.name))), c.launchable);
    }
}

class OpenFileVersionTest : public TabTest {};

TEST_F(OpenFileVersionTest, TheCopyHandedOverIsPrivateAndCannotRun)
{
    TestRepo repo;
    // The lookup below goes by file name through the whole private directory, so the name has to
    // be distinctive.
    repo.write("tool-7f3a.sh", "#!/bin/sh\necho hi\n");
    QFile::setPermissions(QString::fromStdString(repo.file("tool-7f3a.sh")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string head = repo.commit("executable script");
    // Git must have recorded the executable bit, or a non-executable copy would prove nothing.
    ASSERT_EQ(repo.git({"ls-tree", "HEAD", "tool-7f3a.sh"}).substr(0, 6), "100755");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    // No such application: the copy is written, and nothing opens it.
    OpenFileInEditor::execute(CommandSupport::hostOf(controller), sha(head), QStringLiteral("tool-7f3a.sh"),
                              QStringLiteral("krel-no-such-application.desktop"));
    // The copy is written before its mode is narrowed: wait for the mode, not for the file.
    const auto privateMode = [] {
        QDirIterator found(PrivateTempDir::path(), {QStringLiteral("tool-7f3a.sh")}, QDir::Files,
                           QDirIterator::Subdirectories);
        // No copy yet yields empty permissions, which never equal the expected mode, so the wait
        // goes on.
        if (!found.hasNext())
            return QFileDevice::Permissions();
        // Qt reports the current user's rights beside the owner's. Only read and write are masked,
        // so a leftover execute bit still shows.
        return QFileInfo(found.next()).permissions() & ~(QFile::ReadUser | QFile::WriteUser);
    };
    waitFor([&] { return privateMode() == (QFile::ReadOwner | QFile::WriteOwner); });
    // Reading the mode again reports the actual value if the wait ran out.
    EXPECT_EQ(privateMode(), QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
} // namespace krel::test
