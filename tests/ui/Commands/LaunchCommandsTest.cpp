#include "CommandsTestSupport.h"

#include "Commands/Files/OpenFileInEditor.h"
#include "Commands/Files/OpenFileInSystemEditor.h"
#include "Commands/Files/RevealInFinder.h"
#include "Commands/Tools/OpenFileInExternalEditor.h"
#include "Commands/Tools/OpenRepositoryInTerminal.h"
#include "RepositoryTab/SharedCommand.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

namespace krel::test {
namespace {

// Programs on PATH and desktop entries of a private data folder, each recording where it ran
// and its arguments into "<program>.record". GIO reads the data folders once per process, so
// every test sets them up before its first lookup.
class LaunchCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        qputenv("PATH", QByteArray::fromStdString(bin_.path()) + ':' + qgetenv("PATH"));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(data_.path()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_.file("home")));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(data_.file("config")));
    }

    std::string addProgram(const std::string& name)
    {
        const std::string path = bin_.file(name);
        writeFile(path, "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.record\"\n");
        QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    void addDesktopEntry(const std::string& id, const std::string& name, const std::string& program)
    {
        writeFile(data_.file("applications/" + id),
                  "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + program + " %f\nMimeType=text/plain;\n");
    }
    void setDefault(const std::string& mimeType, const std::string& id)
    {
        writeFile(data_.file("config/mimeapps.list"), "[Default Applications]\n" + mimeType + "=" + id + "\n");
    }

    // The working folder and arguments the program was started with, once it has run.
    std::vector<std::string> recordOf(const std::string& program)
    {
        const std::string record = bin_.file(program + ".record");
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
    TempDir data_;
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
    shared<OpenFileInExternalEditor>().addMenuItems(&menu, controller, QStringLiteral("src/a.txt"), 12);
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
        QFile::remove(QString::fromStdString(bin_.file(std::string(c.program) + ".record")));
        UserDefaults::standard().set(PreferenceKey::terminalClient, c.client);
        ASSERT_TRUE(shared<OpenRepositoryInTerminal>().execute(QString::fromStdString(folder.path())));
        std::vector<std::string> expected{folder.path()};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(recordOf(c.program), expected);
    }
}

TEST_F(LaunchCommandsTest, OpenWithListsTheDefaultApplicationFirst)
{
    const std::string alpha = addProgram("alpha");
    const std::string beta = addProgram("beta");
    addDesktopEntry("alpha.desktop", "Alpha", alpha);
    addDesktopEntry("beta.desktop", "Beta", beta);
    setDefault("text/plain", "beta.desktop");
    TestRepo repo;
    repo.commitFile("notes.txt", "text\n", "first");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    QMenu menu;
    shared<OpenFileInSystemEditor>().addMenuItems(
        &menu, controller, ChangedFile(std::nullopt, "notes.txt", ChangedFile::Status::modified, ChangedFile::Status::none, false));
    QAction* open = itemTitled(menu, QStringLiteral("Open"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isEnabled());
    QAction* with = itemTitled(menu, QStringLiteral("Open With"));
    ASSERT_TRUE(with && with->menu());
    QStringList names;
    for (QAction* item : with->menu()->actions())
        names << item->text();
    EXPECT_EQ(names, (QStringList{"Beta", "Alpha"}));

    open->trigger();
    EXPECT_EQ(recordOf("beta").back(), repo.path() + "/notes.txt");
    itemTitled(*with->menu(), QStringLiteral("Alpha"))->trigger();
    EXPECT_EQ(recordOf("alpha").back(), repo.path() + "/notes.txt");
}

TEST_F(LaunchCommandsTest, FileVersionOpensFromAPrivateFolderOfItsOwn)
{
    addDesktopEntry("viewer.desktop", "Viewer", addProgram("viewer"));
    setDefault("text/plain", "viewer.desktop");
    TestRepo repo;
    const std::string first = repo.commitFile("docs/readme.txt", "first version\n", "first");
    repo.commitFile("docs/readme.txt", "second version\n", "second");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    const Sha sha = Sha::fromString(QByteArrayView(first.data(), 40)).value();
    std::vector<std::string> copies;
    for (int i = 0; i < 2; ++i) {
        QFile::remove(QString::fromStdString(bin_.file("viewer.record")));
        shared<OpenFileInEditor>().execute(controller, sha, QStringLiteral("docs/readme.txt"));
        const auto record = recordOf("viewer");
        ASSERT_FALSE(record.empty());
        copies.push_back(record.back());
    }
    EXPECT_NE(copies[0], copies[1]);
    for (const std::string& copy : copies) {
        EXPECT_EQ(fileBytes(copy), "first version\n");
        const QFileInfo folder(QFileInfo(QString::fromStdString(copy)).path());
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
    }
}

// The desktop's file manager on the test bus: records the items it was asked to show.
class RecordingFileManager : public QDBusVirtualObject {
public:
    QStringList shown;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        shown = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

TEST_F(LaunchCommandsTest, RevealingADeletedFileShowsItsNearestExistingFolder)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fileManager"));
    RecordingFileManager fileManager;
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const TempDir folder;
    writeFile(folder.file("kept/file.txt"), "x");

    shared<RevealInFinder>().execute({QString::fromStdString(folder.file("kept/gone/deeper/file.txt"))});
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QStringList{"file://" + QString::fromStdString(folder.file("kept"))});

    fileManager.shown.clear();
    const QStringList both{QString::fromStdString(folder.file("kept/file.txt")), QString::fromStdString(folder.file("none"))};
    shared<RevealInFinder>().execute(both);
    ASSERT_TRUE(waitFor([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown.size(), 2);
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fileManager"));
}

} // namespace
} // namespace krel::test
