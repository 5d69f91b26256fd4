#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Refs/SymbolicReference.h"
#include "Git/Repository/GitModule.h"
#include "HelperRun.h"
#include "Runs/Environment/RebaseEditorChannel.h"
#include "support/HelperBus.h"
#include "support/TestRepo.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <filesystem>
#include <thread>

namespace krel::test {
namespace {

const QString rebaseEditor = QStringLiteral("krel_ri");

QString text(const std::string& s) { return QString::fromStdString(s); }

// An interactive rebase run as the rebase sheet runs it, on a thread of its own while the test's
// event loop answers in the sheet's place.
class RunningRebase {
public:
    // The thread starts in the constructor body, when done_ and ok_ are already initialised.
    // Started from the initialiser list it could set these flags before their own initialisers
    // ran, as they are declared after thread_.
    RunningRebase(TestRepo& repo, const std::string& base, const QString& token)
        : module_(text(repo.path()), text(repo.gitDir())), onto_(text(base), text(base))
    {
        thread_ = std::thread([this, token] {
            ok_ = git::rebase::interactive(module_, &onto_, QStringLiteral("#!_"), token).ok();
            // Set after ok_, so whoever sees done_ as true also reads the final ok_.
            done_ = true;
        });
    }
    // The thread uses module_ and onto_, so it has to end before they go. Destroying a std::thread
    // that was not joined would also end the program.
    ~RunningRebase() { thread_.join(); }
    bool waitUntilDone() { return waitFor([this] { return done_.load(); }, 60000); }
    bool done() const { return done_; }
    bool ok() const { return ok_; }

private:
    krel::GitModule module_;
    SymbolicReference onto_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    std::atomic<bool> ok_{false};
};

// The full ids of the todo list's steps, in order.
QStringList todoShas(const QString& todoPath)
{
    QFile file(todoPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList shas;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // The same marker that RunningRebase passes to interactive(). The id is the 40 characters
        // right after its three: with the marker at column 12, columns 15 to 54.
        const qsizetype marker = line.indexOf(QStringLiteral("#!_"));
        // Skips lines that start with ^, lines without the marker (index -1) and lines that begin
        // with it (index 0), where no step would stand in front.
        if (!line.startsWith(u'^') && marker > 0)
            shas.append(line.mid(marker + 3, 40));
    }
    return shas;
}

// The file is flushed and closed on return, so its content is on disk before a caller goes on to
// answer the helper. A failed ASSERT leaves this function but not its caller.
void writeFileText(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

class RebaseEditorHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        isolateGitEnvironment();
    }
    // base, then "one", "two", "three"; returns the base.
    static std::string makeHistory(TestRepo& repo)
    {
        repo.commit("base", {{"a.txt", "a\n"}});
        const std::string base = repo.revParse("HEAD");
        // Every commit adds a file of its own, so the steps can be put in another order without a
        // conflict.
        repo.commit("one", {{"1.txt", "1\n"}});
        repo.commit("two", {{"2.txt", "2\n"}});
        repo.commit("three", {{"3.txt", "3\n"}});
        return base;
    }
    HelperBus bus_;
};

TEST_F(RebaseEditorHelperTest, TheRewrittenTodoListAndArchivedMessagesMakeTheNewHistory)
{
    TestRepo repo;
    const std::string base = makeHistory(repo);
    const auto shas = repo.lines({"log", "--reverse", "--format=%H", base + "..HEAD"});
    QStringList seen;
    const QString token = RebaseEditorChannel::shared().open([&](const QString& todoPath, const RebaseEditorChannel::Answer& answer) {
        // seen[0] is "one" and seen[2] is "three". Ids are taken from the list itself, as the
        // handler must name the steps by the ids that git wrote there.
        seen = todoShas(todoPath);
        // Reversed, "two" reworded: the todo file first, then the archive beside it.
        const QByteArray todo = "p " + seen[2].toUtf8() + "\nr " + seen[1].toUtf8() + "\np " + seen[0].toUtf8() + "\n";
        writeFileText(todoPath, todo);
        // Maps the full id of the original commit to its new message. The rewritten commit gets
        // another id, so the old one is the key.
        const QJsonObject archive{{seen[1], QStringLiteral("two, reworded\n\nwith a body\n")}};
        writeFileText(QFileInfo(todoPath).path() + "/krel-message-archive", QJsonDocument(archive).toJson());
        answer(true);
    });
    RunningRebase rebase(repo, base, token);
    ASSERT_TRUE(rebase.waitUntilDone());
    // Closed after the rebase has ended, as the handler has to stay reachable for the helper until
    // then.
    RebaseEditorChannel::shared().close(token);
    EXPECT_TRUE(rebase.ok());
    EXPECT_EQ(seen, (QStringList{text(shas[0]), text(shas[1]), text(shas[2])}));
    // git log starts at the newest commit. The list ran three, two, one, so "one" is now on top.
    EXPECT_EQ(repo.lines({"log", "--format=%s", base + "..HEAD"}),
              (std::vector<std::string>{"one", "two, reworded", "three"}));
    // HEAD~1 is the reworded commit. %B prints the message with its own final newline and git log
    // adds another, hence two at the end.
    EXPECT_EQ(repo.git({"log", "-1", "--format=%B", "HEAD~1"}), "two, reworded\n\nwith a body\n\n");
    // git keeps this folder while an interactive rebase is under way, so its absence shows that
    // none was left half done.
    EXPECT_FALSE(std::filesystem::exists(repo.gitDir() + "/rebase-merge"));
}

TEST_F(RebaseEditorHelperTest, ACancelReachesOnlyItsOwnRebase)
{
    TestRepo first, second;
    const std::string firstBase = makeHistory(first);
    const std::string secondBase = makeHistory(second);
    const std::string firstHead = first.revParse("HEAD");
    std::map<QString, RebaseEditorChannel::Answer> waiting; // by token
    // Takes the address of the token because open() returns the token only after it has been given
    // the handler. The string is filled by the time a helper calls, and it has to outlive the
    // handler.
    auto editorFor = [&waiting](const QString* token) {
        return [&waiting, token](const QString&, const RebaseEditorChannel::Answer& answer) { waiting[*token] = answer; };
    };
    QString firstToken, secondToken;
    firstToken = RebaseEditorChannel::shared().open(editorFor(&firstToken));
    secondToken = RebaseEditorChannel::shared().open(editorFor(&secondToken));
    // Both tokens are assigned before either rebase starts, as the handlers read them from here.
    RunningRebase firstRebase(first, firstBase, firstToken);
    RunningRebase secondRebase(second, secondBase, secondToken);
    // Both helpers have to be waiting before one is cancelled; otherwise the second could not show
    // that the cancel passed it by.
    ASSERT_TRUE(waitFor([&] { return waiting.size() == 2; }, 60000));

    waiting[firstToken](false);
    ASSERT_TRUE(firstRebase.waitUntilDone());
    // A cancelled rebase leaves the branch at the commit it had before.
    EXPECT_EQ(first.revParse("HEAD"), firstHead);
    EXPECT_FALSE(std::filesystem::exists(first.gitDir() + "/rebase-merge"));
    // The other helper still waits for its own answer.
    EXPECT_FALSE(secondRebase.done());
    EXPECT_TRUE(std::filesystem::exists(second.gitDir() + "/rebase-merge"));

    // The list was not edited, so accepting it picks the three commits as they stand.
    waiting[secondToken](true);
    ASSERT_TRUE(secondRebase.waitUntilDone());
    EXPECT_TRUE(secondRebase.ok());
    EXPECT_FALSE(std::filesystem::exists(second.gitDir() + "/rebase-merge"));
    RebaseEditorChannel::shared().close(firstToken);
    RebaseEditorChannel::shared().close(secondToken);
}

TEST_F(RebaseEditorHelperTest, AnUnknownTokenOrAVanishedApplicationStopsTheEditorWithAFailure)
{
    // No repository is needed: the helper is run by hand on a file with the name and folder git
    // would use.
    TempDir dir;
    const QString todo = text(dir.file("rebase-merge/git-rebase-todo"));
    writeFile(dir.file("rebase-merge/git-rebase-todo"), "p 0123\n");
    QProcessEnvironment environment = bus_.childEnvironment();
    environment.insert(RebaseEditorChannel::tokenVariable, QStringLiteral("not-a-token"));
    // The application is running, but no handler is open under this token. The helper has to fail
    // and leave the list as it was.
    const HelperResult refused = runHelper(rebaseEditor, {todo}, environment);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(fileBytes(dir.file("rebase-merge/git-rebase-todo")), "p 0123\n");

    // The application goes away while the helper waits for the list to be edited.
    RebaseEditorChannel::Answer held;
    const QString token = RebaseEditorChannel::shared().open([&held](const QString&, const RebaseEditorChannel::Answer& answer) { held = answer; });
    environment.insert(RebaseEditorChannel::tokenVariable, token);
    // runHelper would return only after the helper had ended, but here the application has to
    // vanish in between, so the process is driven directly.
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(AppResources::resourcePath(rebaseEditor), {todo});
    // A held answer shows that the call has arrived and is still open. Stopping the bus earlier
    // would test a failed connection instead of a broken wait.
    ASSERT_TRUE(waitFor([&] { return bool(held); }));
    bus_.stop();
    ASSERT_TRUE(waitFor([&] { return helper.state() == QProcess::NotRunning; }));
    // No particular code is required, but a zero would tell git that the list was edited and may
    // be carried out.
    EXPECT_NE(helper.exitCode(), 0);
    RebaseEditorChannel::shared().close(token);
}

TEST_F(RebaseEditorHelperTest, AsMessageEditorTheArchivedMessageOfTheLastStepIsWritten)
{
    // Forty equal letters have the length of a full id and make it plain in a failure which commit
    // was chosen.
    const std::string a(40, 'a'), b(40, 'b');
    struct Case {
        const char* name;
        // Content of git's list of steps already carried out; the last step that names a commit
        // decides which message is wanted.
        std::string done;
        std::string file; // the file git hands over, below the git directory
        std::string expected;
        const char* diagnostic; // expected on standard error, or empty
        // Rows that leave this out get a readable archive. none writes no archive at all, and
        // broken writes text that is not JSON.
        enum Archive { messages, none, broken } archiveState = messages;
    };
    // In the second row "x make" names no commit, so the helper goes back to "p aaa…" and writes
    // message a. In the third, -c is skipped to reach b. The noop row ends with an empty file,
    // while the label row keeps git's own text.
    const Case cases[] = {
        {"pick then reword", "p " + a + " one\nr " + b + " two\n", "COMMIT_EDITMSG", "message b", ""},
        {"short exec after a step", "^ comment\n\np " + a + " one\nx make\n", "COMMIT_EDITMSG", "message a", ""},
        {"fixup taking its own message", "r " + a + " one\nf -c " + b + " two\n", "COMMIT_EDITMSG", "message b", ""},
        {"noop", "noop\n", "COMMIT_EDITMSG", "", ""},
        {"merges recreated", "label onto\np " + a + "\n", "COMMIT_EDITMSG", "from git\n", ""},
        {"unknown commit", "p " + std::string(40, 'c') + "\n", "COMMIT_EDITMSG", "from git\n", "Write message for"},
        {"unknown file", "p " + a + "\n", "OTHER_FILE", "message a", "Unknown file to edit"},
        // A plain rebase prepares no messages: git's output carries nothing about it.
        {"no archive", "p " + a + "\n", "COMMIT_EDITMSG", "from git\n", "", Case::none},
        {"unreadable archive", "p " + a + "\n", "COMMIT_EDITMSG", "from git\n", "Cant encode", Case::broken},
    };
    // Both messages are on offer in every row with a readable archive, so the text written shows
    // which id the helper picked.
    const QJsonObject archive{{text(a), QStringLiteral("message a")}, {text(b), QStringLiteral("message b")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir gitDir;
        writeFile(gitDir.file("rebase-merge/done"), c.done);
        if (c.archiveState != Case::none)
            writeFile(gitDir.file("rebase-merge/krel-message-archive"),
                      c.archiveState == Case::broken ? "not a list" : QJsonDocument(archive).toJson().toStdString());
        // Known text beforehand tells a file left alone ("from git") from one that was emptied, as
        // in the noop row.
        writeFile(gitDir.file(c.file), "from git\n");
        // Without the application: this role never calls it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KrelServiceName"), QStringLiteral("com.Vastrimond.Krel.nobody"));
        const HelperResult result = runHelper(rebaseEditor, {text(gitDir.file(c.file))}, environment);
        // Success even where a diagnostic is expected: git takes a failing editor as a reason to
        // stop, and a missing message should not halt the rebase.
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(fileBytes(gitDir.file(c.file)), c.expected);
        EXPECT_TRUE(result.err.contains(QString::fromLatin1(c.diagnostic))) << result.err.toStdString();
        // Every string contains the empty string, so the check above says nothing for rows without
        // a diagnostic; these must leave standard error empty.
        if (!*c.diagnostic) {
            EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        }
    }
}

} // namespace
} // namespace krel::test
