/*
 * Checks the JSON form of custom commands and the files that hold them. Decoding accepts older
 * spellings and drops entries or parts it cannot read, encoding writes the current form, and the
 * manager applies both to a global file and to the shared and local files of a repository. Small
 * helpers build commands, compare JSON by content and move raw bytes to and from disk. Saving has
 * to leave a file alone when its content could not be carried over.
 */
#include "Git/CustomCommands/CustomCommandJson.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/Repository/GitModule.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace krel;

using krel::LogLevel;
using krel::test::LogCapture;
using krel::test::TempDir;
using krel::test::TestRepo;

namespace {

// Every control and action kind, the older spellings, a newer format and broken entries.
const char* const handWrittenCommands = R"([
  {"version": 3},
  {"name": "b", "target": "ref", "refTargets": ["localbranch", "Tag", "tag"],
   "action": {"type": "sh", "script": "git show ${ref}", "showOutput": true, "waitForExit": false}},
  {"name": "B 10", "target": "revision", "os": "haiku",
   "action": {"type": "process", "path": "${git}", "args": "show ${sha}", "showOutput": false, "waitForExit": true}},
  {"name": "b 9", "target": "file", "os": "macOS", "action": {"type": "url", "url": "https://x.test/${file}"}},
  {"name": "a", "target": "repository", "os": "windows", "referenceTargets": ["remoteBranch"],
   "action": {"type": "exec"},
   "ui": {"title": "T", "description": "D",
          "controls": [
            {"type": "textBox", "textBoxType": "generic", "title": "Name", "text": null, "placeholder": "p"},
            {"type": "textBox", "textBoxType": "filepath", "title": "Out", "dialogType": "openDirectory",
             "defaultDirectory": "build"},
            {"type": "dropdown", "title": "Ref", "dropdownType": "references", "filter": "refs/heads/"},
            {"type": "checkBox", "title": "Force", "defaultValue": true, "checkedValue": "--force"},
            {"type": "checkBox", "title": "no default"},
            {"type": "slider", "title": "S"}],
          "buttons": [
            {"title": "OK", "action": {"type": "sh", "script": "echo $1{text}", "showOutput": true, "waitForExit": true}},
            {"title": "Cancel", "action": {"type": "cancel"}},
            {"title": "Broken", "action": {"type": "process", "path": "/bin/true"}}]}},
  {"name": "no action", "target": "repository"},
  {"name": "lost action", "target": "repository", "action": {"type": "process", "path": "x", "args": "", "showOutput": true}},
  {"target": "repository", "action": {"type": "cancel"}},
  {"name": "bad target", "target": "tree", "action": {"type": "cancel"}}
])";

// What the text above becomes after one reading and writing. "ref" and "refTargets" get their
// present spelling, localbranch, Tag and tag shrink to localBranch and tag, and the unknown os
// haiku is left out. Parts that could not be read are gone, while optional fields missing from a
// control that was kept, such as filename, are written as null.
const char* const writtenBack = R"([
  {"version": 2},
  {"name": "a", "target": "repository", "os": "windows", "referenceTargets": ["remoteBranch"],
   "ui": {"title": "T", "description": "D",
          "controls": [
            {"type": "textBox", "textBoxType": "generic", "title": "Name", "text": null, "placeholder": "p"},
            {"type": "textBox", "textBoxType": "filepath", "title": "Out", "dialogType": "openDirectory",
             "defaultDirectory": "build", "filename": null},
            {"type": "dropdown", "title": "Ref", "dropdownType": "references", "filter": "refs/heads/"},
            {"type": "checkBox", "title": "Force", "defaultValue": true, "checkedValue": "--force",
             "uncheckedValue": null}],
          "buttons": [
            {"title": "OK", "action": {"type": "sh", "script": "echo $1{text}", "showOutput": true, "waitForExit": true}},
            {"title": "Cancel", "action": {"type": "cancel"}}]}},
  {"name": "b", "target": "reference", "referenceTargets": ["localBranch", "tag"],
   "action": {"type": "sh", "script": "git show ${ref}", "showOutput": true, "waitForExit": false}},
  {"name": "b 9", "target": "file", "os": "macOS", "action": {"type": "url", "url": "https://x.test/${file}"}},
  {"name": "B 10", "target": "revision",
   "action": {"type": "process", "path": "${git}", "args": "show ${sha}", "showOutput": false, "waitForExit": true}}
])";

QJsonValue parsed(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Anything but an array gives an object, which is empty if the bytes are no JSON at all.
    // Comparing values instead of text leaves spacing and key order out of the tests.
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as no bytes, so a deleted file fails the comparison with
    // its former content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // In a helper ASSERT ends only the helper, and the calling test goes on. Opening for writing
    // empties an existing file, which lets a test reuse a path.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // QFile closes as it leaves scope, so the bytes are written out before the caller goes on.
    file.write(bytes);
}

// The shared flag decides which of a repository's two files the command is saved to. The action is
// needed for reading it back: an entry with neither action nor ui is refused.
CustomCommandPtr shCommand(const QString& name, bool shared, CustomCommand::Target target = CustomCommand::Target::repository)
{
    auto command = std::make_shared<CustomCommand>();
    command->name = name;
    command->target = target;
    command->shared = shared;
    command->action = CustomCommandAction::sh("git status", true);
    return command;
}

QStringList names(const CustomCommands& commands)
{
    QStringList list;
    for (const auto& command : commands)
        list << command->name;
    return list;
}

} // namespace

TEST(CustomCommandFile, HandWrittenFileReadsTolerantlyAndWritesBackAsVersionTwo)
{
    LogCapture log(LogLevel::Error);
    const auto commands = CustomCommandJson::decodeFile(parsed(handWrittenCommands), true);
    ASSERT_TRUE(commands);
    // Sorted by name, ignoring case and reading digits as numbers, so b 9 comes before B 10. The
    // last four entries are missing: two have neither a usable action nor a ui, one has no name
    // and one has an unknown target.
    EXPECT_EQ(names(*commands), QStringList({"a", "b", "b 9", "B 10"}));
    for (const auto& command : *commands) {
        // The version entry at the head of the array applies to each command. 3 is newer than the
        // version written, yet reading goes through.
        EXPECT_EQ(command->version, 3);
        EXPECT_TRUE(command->shared);
    }
    const CustomCommand& a = *commands->at(0);
    EXPECT_FALSE(a.action) << "an unknown action type is dropped, the dialog keeps the command";
    ASSERT_TRUE(a.ui);
    // Six controls are listed; the check box without defaultValue and the slider drop out. Of the
    // three buttons, the one whose action lacks required fields goes.
    EXPECT_EQ(a.ui->controls.size(), 4u);
    EXPECT_EQ(a.ui->buttons.size(), 2u);
    EXPECT_FALSE(a.ui->controls[0]->text);
    EXPECT_EQ(a.os, CustomCommand::OS::windows);
    const CustomCommand& b = *commands->at(1);
    EXPECT_EQ(b.target, CustomCommand::Target::reference);
    EXPECT_EQ(*b.referenceTargets, (std::vector{CustomCommand::ReferenceTarget::localBranch,
                                                CustomCommand::ReferenceTarget::tag}));
    // An unknown system falls back to any instead of costing the command.
    EXPECT_EQ(commands->at(3)->os, CustomCommand::OS::any);

    // The messages follow the order of the file: one from command a, one each for "no action" and
    // "lost action", whose action lacks waitForExit, then one each for the nameless entry and the
    // bad target.
    EXPECT_EQ(log.messages(LogLevel::Error),
              QStringList({"Cannot parse custom command action",
                           "Custom command can't be parsed. Either action or ui must be defined.",
                           "Custom command can't be parsed. Either action or ui must be defined.",
                           "Custom command can't be parsed and will be skipped",
                           "Custom command can't be parsed and will be skipped"}));

    const auto encoded = CustomCommandJson::encode(*commands);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(parsed(*encoded), parsed(writtenBack));
    const auto reread = CustomCommandJson::decodeFile(parsed(*encoded), true);
    ASSERT_TRUE(reread);
    // Encoding writes its own version, not the 3 that was read.
    EXPECT_EQ(reread->at(1)->version, 2);
}

TEST(CustomCommandFile, EdgesOfTheFormat)
{
    LogCapture log(LogLevel::Error);
    // A lone version entry is a valid file without commands. An object is not a command file and
    // gives no list, but that alone logs no error.
    EXPECT_TRUE(CustomCommandJson::decodeFile(parsed(R"([{"version": 2}])"), false)->empty());
    EXPECT_FALSE(CustomCommandJson::decodeFile(parsed(R"({"version": 2})"), false));
    EXPECT_TRUE(log.messages().isEmpty());
    // Without commands the version entry is left out too.
    EXPECT_EQ(parsed(*CustomCommandJson::encode({})), parsed("[]"));

    // An empty reference list is written as none and read back present and empty.
    auto command = std::make_shared<CustomCommand>(*shCommand("x", false, CustomCommand::Target::reference));
    command->referenceTargets.emplace();
    const auto encoded = *CustomCommandJson::encode({command});
    // Index 0 is the version entry, so the command is at 1.
    EXPECT_FALSE(parsed(encoded).toArray().at(1).toObject().contains("referenceTargets"));
    const auto reread = CustomCommandJson::decodeFile(parsed(encoded), false)->at(0);
    EXPECT_EQ(*reread, *command);
    auto absent = std::make_shared<CustomCommand>(*command);
    absent->referenceTargets.reset();
    // An empty list and an absent one are different values, and equality has to tell them apart.
    EXPECT_FALSE(*reread == *absent);
}

TEST(CustomCommandFile, RepositoryFilesAreReadSharedFirstAndWrittenApart)
{
    TestRepo repo;
    const auto module = GitModule::locate(QString::fromStdString(repo.path()));
    ASSERT_TRUE(module);
    EXPECT_TRUE(CustomCommandManager::loadRepositoryCommands(*module).empty());

    // One list goes in, and the shared flag sends each command to the file in the work tree or to
    // the one under .git.
    CustomCommandManager::saveRepositoryCommands({shCommand("z shared", true), shCommand("local", false),
                                                  shCommand("a shared", true)},
                                                 *module);
    const auto read = CustomCommandManager::loadRepositoryCommands(*module);
    // Sorted by name within each file with the shared file first, so local comes after z shared.
    EXPECT_EQ(names(read), QStringList({"a shared", "z shared", "local"}));
    EXPECT_TRUE(read[0]->shared);
    EXPECT_FALSE(read[2]->shared);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(repo.file(".git/krel/custom-commands.json"))));

    // Emptying one side removes its file; the other stays.
    CustomCommandManager::saveRepositoryCommands({read[2]}, *module);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file(".krel/custom-commands.json"))));
    EXPECT_EQ(names(CustomCommandManager::loadRepositoryCommands(*module)), QStringList({"local"}));
}

TEST(CustomCommandFile, FilesThatCannotBeReadBackAreNeverRewritten)
{
    LogCapture log(LogLevel::Error);
    TempDir dir;
    struct Case {
        const char* content;
        bool removeIfEmpty;
    };
    // Two cases ask for removal when empty, so saving an empty list would delete those files if
    // their content were not checked first. A newer version blocks saving although decodeFile can
    // read it, because writing it back would turn version 3 into 2.
    const Case cases[] = {
        {"[{\"version\": 2}, {\"name\": ", false},                                                  // broken JSON
        {"{\"name\": \"x\"}", true},                                                                // not an array
        {R"([{"version": 3}, {"name": "n", "target": "repository", "action": {"type": "cancel"}}])", true}, // newer
    };
    for (const Case& c : cases) {
        const QString path = QString::fromStdString(dir.file("commands.json"));
        // The path is the same in each round, so this replaces the content of the previous case.
        writeAll(path, c.content);
        CustomCommandManager::save({shCommand("new", false)}, path, c.removeIfEmpty);
        // Saving no commands has to spare the file just as saving one does.
        CustomCommandManager::save({}, path, c.removeIfEmpty);
        EXPECT_EQ(readAll(path), QByteArray(c.content));
    }
    // A missing or broken file loads as no commands; only the broken one is logged.
    log.clear();
    EXPECT_TRUE(CustomCommandManager::load(QString::fromStdString(dir.file("missing.json")), false).empty());
    EXPECT_TRUE(log.messages().isEmpty());
    writeAll(QString::fromStdString(dir.file("broken.json")), "[");
    EXPECT_TRUE(CustomCommandManager::load(QString::fromStdString(dir.file("broken.json")), false).empty());
    // An assertion, because first() below needs a list that is not empty.
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().first().startsWith("Cannot load custom commands from 'file://"));
}

TEST(CustomCommandFile, GlobalFileKeepsAnEmptyListAndCommandsForTargetListGlobalFirst)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("global.json"));
    // With removal switched off, an empty list still creates the file.
    CustomCommandManager::save({}, path, false);
    EXPECT_EQ(parsed(readAll(path)), parsed("[]"));

    // Written before the manager is created, so the file is there whenever the manager reads it.
    writeAll(path, *CustomCommandJson::encode({shCommand("same", false), shCommand("ref", false, CustomCommand::Target::reference)}));
    const CustomCommandManager manager(path);
    RepositoryData data;
    data.customCommands = {shCommand("same", true), shCommand("file", false, CustomCommand::Target::file)};
    // Both sources hold a command named same, and neither hides the other. The shared flag tells
    // them apart: the global one is not shared, the repository's is. The global command ref is
    // left out because its target differs.
    const auto repositoryCommands = manager.commands(data, CustomCommand::Target::repository);
    ASSERT_EQ(repositoryCommands.size(), 2u);
    EXPECT_FALSE(repositoryCommands[0]->shared);
    EXPECT_TRUE(repositoryCommands[1]->shared);
    // The global file has no command for files, so only the repository's remains.
    EXPECT_EQ(names(manager.commands(data, CustomCommand::Target::file)), QStringList({"file"}));
}
