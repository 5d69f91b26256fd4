/*
 * Runs the commands that open an editor, a terminal or the file manager, with shell scripts
 * standing in for the programs and a RecordingFileManager for the file manager. A test adds its
 * scripts first, runs the command, then waits for the record a script leaves and compares it line
 * by line. The started programs run on their own, so results are polled for and old ones cleared
 * before the next run.
 */
#include "CommandsTestSupport.h"
#include "RecordingFileManager.h"

#include "Commands/CommandSupport.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QMenu>

namespace krel::test {
namespace {

// Programs on PATH, each recording where it ran and its arguments into "<program>.record".
class LaunchCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        // The scripts' folder goes first so that they win over installed programs of the same
        // name; the old PATH stays behind it because the scripts themselves need mv. It is set
        // before the base SetUp, so what that sets up already sees it.
        qputenv("PATH", QByteArray::fromStdString(bin_.path()) + ':' + qgetenv("PATH"));
        CommandsTest::SetUp();
    }

    void addProgram(const std::string& name)
    {
        const std::string path = bin_.file(name);
        // The record is written under a temporary name and then renamed, so a test polling for it
        // cannot read half of it. The loop over the arguments prints one per line, after the
        // working folder.
        writeFile(path, "#!/bin/sh\n{ pwd; for a; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.record\"\n");
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The working folder and arguments the program was started with, once it has run.
    std::vector<std::string> recordOf(const std::string& program)
    {
        const std::string record = bin_.file(program + ".record");
        // A program that never ran gives an empty list, which the callers' comparisons then
        // report.
        if (!waitFor([&] { return QFile::exists(QString::fromStdString(record)); }))
            return {};
        return splitLines(fileBytes(record));
    }

    static QAction* itemTitled(QMenu& menu, const QString& title)
    {
        for (QAction* item : menu.actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    TempDir bin_;
};

TEST_F(LaunchCommandsTest, RevealLineOpensTheEditorAtTheLine)
{
    addProgram("code");
    addProgram("zed");
    TestRepo repo;
    repo.commitFile("src/a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QMenu menu;
    OpenFileInExternalEditor::addMenuItems(&menu, CommandSupport::hostOf(controller), QStringLiteral("src/a.txt"), 12);
    QStringList titles;
    for (QAction* item : menu.actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"Reveal Line in Visual Studio Code", "Reveal Line in Zed"}));
    itemTitled(menu, QStringLiteral("Reveal Line in Visual Studio Code"))->trigger();
    const auto record = recordOf("code");
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[1], "--goto");
    EXPECT_EQ(record[2], repo.path() + "/src/a.txt:12:0");
}

TEST_F(LaunchCommandsTest, TerminalOpensInTheFolderByItsOwnOption)
{
    addProgram("x-terminal-emulator");
    addProgram("kitty");
    const TempDir folder;
    struct Case {
        int client;
        const char* program;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases{
        {0, "x-terminal-emulator", {}},
        {3, "kitty", {"--directory", folder.path()}},
        // No build of this one here, and a number out of range: the system's terminal.
        {1, "x-terminal-emulator", {}},
        {9, "x-terminal-emulator", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        // Three cases start the same program. Without this the wait in recordOf would end at once
        // on the previous case's record.
        QFile::remove(QString::fromStdString(bin_.file(std::string(c.program) + ".record")));
        UserDefaults::standard().set(PreferenceKey::terminalClient, c.client);
        ASSERT_TRUE(OpenRepositoryInTerminal::execute(QString::fromStdString(folder.path())));
        // For client 3 the whole record is the folder, "--directory" and the folder again; for the
        // other cases it is the folder alone, so the terminal gets its place from the working
        // folder.
        std::vector<std::string> expected{folder.path()};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(recordOf(c.program), expected);
    }
}

TEST_F(LaunchCommandsTest, RevealingADeletedFileShowsItsNearestExistingFolder)
{
    RecordingFileManager fileManager;
    ASSERT_TRUE(fileManager.registered());
    const TempDir folder;
    writeFile(folder.file("kept/file.txt"), "x");

    // The file, "deeper" and "gone" do not exist, so the search climbs past all three and stops at
    // "kept".
    RevealInFinder::execute(CommandSupport::hostOf(nullptr), {QString::fromStdString(folder.file("kept/gone/deeper/file.txt"))});
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QStringList{"file://" + QString::fromStdString(folder.file("kept"))});

    // Emptied so that the wait below ends on the second request and not on the first.
    fileManager.shown.clear();
    const QStringList both{QString::fromStdString(folder.file("kept/file.txt")), QString::fromStdString(folder.file("none"))};
    RevealInFinder::execute(CommandSupport::hostOf(nullptr), both);
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    // One path exists and one does not; the missing one still gets its entry and is not dropped.
    EXPECT_EQ(fileManager.shown.size(), 2);
}

} // namespace
} // namespace krel::test
