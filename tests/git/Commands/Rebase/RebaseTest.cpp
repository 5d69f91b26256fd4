#include "Git/Commands/Rebase/Rebase.h"
#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"
#include "Git/Refs/SymbolicReference.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace krel;

using namespace krel::test;
namespace fs = std::filesystem;

namespace {

// git's editors for the length of a test: handed to the command in the todo-editor helper's
// place, a script that keeps a copy of the todo list and leaves it and every message as they
// are; for the steps git continues on its own, an editor that keeps every message.
class ScriptedEditors {
public:
    ScriptedEditors()
    {
        writeFile(script(), "#!/bin/sh\ncase \"$1\" in *git-rebase-todo) cp \"$1\" \"" + todoCopy() + "\";; esac\n");
        fs::permissions(script(), fs::perms::owner_exec, fs::perm_options::add);
        // The true command exits with success without touching the file, so git accepts the
        // message as it stands.
        setenv("GIT_EDITOR", "true", 1);
    }
    // The variable belongs to the whole process, so two of these objects must not overlap: the
    // first to go would clear it for the other.
    ~ScriptedEditors() { unsetenv("GIT_EDITOR"); }
    std::string script() const { return dir_.file("editor.sh"); }
    QString editor() const { return QString::fromStdString(script()); }
    std::string todoCopy() const { return dir_.file("todo"); }

private:
    TempDir dir_;
};

std::vector<std::string> itemShas(const std::vector<TodoListItem>& items)
{
    std::vector<std::string> shas;
    for (const TodoListItem& item : items)
        shas.push_back(item.sha.hexString().toStdString());
    return shas;
}

// Git keeps this folder while an interactive rebase is stopped and removes it when the rebase
// finishes or is aborted.
bool rebaseInProgress(TestRepo& repo) { return fs::exists(repo.gitDir() + "/rebase-merge"); }

} // namespace

TEST(InteractiveRebase, TodoListReadBackIsTheRangeInOrder)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const std::string base = repo.revParse("HEAD");
    repo.commit("one", {{"b.txt", "b\n"}});
    repo.commit("two\n\nbody line", {{"c.txt", "c\n"}});
    repo.commit("three", {{"d.txt", "d\n"}});
    const auto expected = repo.lines({"log", "--reverse", "--format=%H", base + "..HEAD"});
    const std::string head = repo.revParse("HEAD");
    const auto module = moduleOf(repo);
    ScriptedEditors editors;

    const SymbolicReference onto(qs(base), qs(base));
    const auto rebased = git::rebase::interactive(*module, &onto, QStringLiteral("#!_"), {}, editors.editor());
    ASSERT_TRUE(rebased.ok()) << describe(rebased);
    EXPECT_FALSE(rebaseInProgress(repo));
    // With the list untouched each pick already sits on its own parent, so git fast-forwards over
    // it and the hashes stay the same.
    EXPECT_EQ(repo.revParse("HEAD"), head);

    const auto items = GetRebaseTodoListCommand().execute(*module, qs(editors.todoCopy()));
    ASSERT_TRUE(items.ok()) << describe(items);
    EXPECT_EQ(itemShas(items.value()), expected);
    ASSERT_EQ(items.value().size(), 3u);
    const TodoListItem& second = items.value()[1];
    EXPECT_EQ(second.command, InteractiveRebaseCommand::pick);
    EXPECT_EQ(second.originalMessage, "two\n\nbody line");
    EXPECT_EQ(second.author.email, "test@krel.invalid");
    EXPECT_EQ(second.authorDate.toSecsSinceEpoch(),
              std::stoll(repo.git({"log", "-1", "--format=%at", expected[1]})));
}

// Passing no target rebases from the root, so all four commits appear. Git places the fixup!
// commit right after the one whose subject it names: root, feature, fixup, other.
TEST(InteractiveRebase, WholeHistoryWithAutosquash)
{
    TestRepo repo;
    repo.commit("root", {{"a.txt", "a\n"}});
    repo.commit("feature", {{"b.txt", "b\n"}});
    repo.commit("other", {{"c.txt", "c\n"}});
    repo.commit("fixup! feature", {{"b.txt", "b2\n"}});
    const auto module = moduleOf(repo);
    ScriptedEditors editors;

    ASSERT_TRUE(git::rebase::interactive(*module, nullptr, QStringLiteral("#!_"), {}, editors.editor()).ok());
    const auto items = GetRebaseTodoListCommand().execute(*module, qs(editors.todoCopy()));
    ASSERT_TRUE(items.ok());
    std::vector<InteractiveRebaseCommand> commands;
    for (const TodoListItem& item : items.value())
        commands.push_back(item.command);
    // The root is listed too; the fixup moved under its target, so history was rewritten.
    EXPECT_EQ(commands, (std::vector<InteractiveRebaseCommand>{InteractiveRebaseCommand::pick,
                                                               InteractiveRebaseCommand::pick,
                                                               InteractiveRebaseCommand::fixup,
                                                               InteractiveRebaseCommand::pick}));
    EXPECT_EQ(repo.lines({"log", "--reverse", "--format=%s"}), (std::vector<std::string>{"root", "feature", "other"}));
    // HEAD is now "other" and its parent "feature", which must have absorbed the content of the
    // fixup.
    EXPECT_EQ(repo.git({"show", "HEAD~1:b.txt"}), "b2\n");
}

TEST(InteractiveRebase, ConflictStopsInProgressThenContinueSkipAndAbort)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("upstream");
    // This commit and the next both rewrite the line that "theirs" changes on upstream, which
    // gives two conflicts in a row; "last" touches another file and applies cleanly.
    repo.commit("mine", {{"a.txt", "mine\n"}});
    repo.commit("mine too", {{"a.txt", "mine too\n"}});
    repo.commit("last", {{"z.txt", "z\n"}});
    const std::string original = repo.revParse("HEAD");
    repo.checkout("upstream");
    repo.commit("theirs", {{"a.txt", "theirs\n"}});
    repo.checkout("main");
    const auto module = moduleOf(repo);
    ScriptedEditors editors;
    const SymbolicReference onto(QStringLiteral("refs/heads/upstream"), QStringLiteral("upstream"));

    // Stopped at a conflict: reported with git's account of the conflicts, the rebase left in progress.
    const auto stopped = git::rebase::interactive(*module, &onto, QStringLiteral("#!_"), {}, editors.editor());
    ASSERT_FALSE(stopped.ok());
    // The two streams are searched together, so the test does not depend on which of them git
    // uses.
    EXPECT_TRUE((stopped.error().stdoutText + stopped.error().stderrText).contains("CONFLICT (")) << describe(stopped);
    ASSERT_TRUE(rebaseInProgress(repo));

    // Resolved with a change: continues, and stops again on the next conflict.
    repo.write("a.txt", "resolved\n");
    // Staging marks the conflict as resolved; git will not continue while the path is unmerged.
    repo.git({"add", "a.txt"});
    const auto continued = git::rebase::continueRebase(*module);
    EXPECT_FALSE(continued.ok());
    ASSERT_TRUE(rebaseInProgress(repo));
    // The first step is committed. "mine too" expects to replace "mine" but finds "resolved",
    // hence the second stop.
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s", "HEAD"}), "mine\n");

    // Resolved to what HEAD has: nothing to commit, so the step is skipped and the rest applies.
    repo.git({"checkout", "HEAD", "--", "a.txt"});
    const auto skipped = git::rebase::continueRebase(*module);
    ASSERT_TRUE(skipped.ok()) << describe(skipped);
    EXPECT_FALSE(rebaseInProgress(repo));
    // "mine too" is missing because its resolution left no change to commit.
    EXPECT_EQ(repo.lines({"log", "--reverse", "--format=%s", "upstream..HEAD"}),
              (std::vector<std::string>{"mine", "last"}));

    // Once more from the start, abandoned: the branch is back where it was.
    repo.git({"reset", "-q", "--hard", original});
    EXPECT_FALSE(git::rebase::interactive(*module, &onto, QStringLiteral("#!_"), {}, editors.editor()).ok());
    ASSERT_TRUE(rebaseInProgress(repo));
    const auto aborted = git::rebase::abortRebase(*module);
    ASSERT_TRUE(aborted.ok()) << describe(aborted);
    EXPECT_FALSE(rebaseInProgress(repo));
    EXPECT_EQ(repo.revParse("HEAD"), original);
    // HEAD is detached during a rebase, so a matching hash is not enough: the abort must also have
    // put HEAD back on main.
    EXPECT_EQ(repo.git({"symbolic-ref", "HEAD"}), "refs/heads/main\n");
}

TEST(InteractiveRebase, FailureIsReported)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto module = moduleOf(repo);
    ScriptedEditors editors;
    const SymbolicReference onto(QStringLiteral("refs/heads/missing"), QStringLiteral("missing"));

    const auto rebased = git::rebase::interactive(*module, &onto, QStringLiteral("#!_"), {}, editors.editor());
    ASSERT_FALSE(rebased.ok());
    EXPECT_EQ(rebased.error().kind, krel::ResultError::Kind::gitUnknownError);
    // The target cannot be resolved, so the rebase never started and there is nothing to abort.
    EXPECT_FALSE(git::rebase::abortRebase(*module).ok());
}

TEST(InteractiveRebase, EditorPathIsQuotedForTheShell)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.commit("one", {{"b.txt", "b\n"}});
    TempDir dir;
    // Git hands the editor setting to a shell, where quotes, a dollar sign, backticks, a backslash
    // and spaces would each be interpreted unless quoted.
    const std::string folder = dir.file("it's \"odd\" $HOME `x` \\ dir");
    fs::create_directories(folder);
    const std::string editor = folder + "/editor";
    // The marker file lies beside the odd folder and not in it, so plain double quotes are enough
    // inside the script.
    writeFile(editor, "#!/bin/sh\necho ran > \"" + dir.file("ran") + "\"\n");
    fs::permissions(editor, fs::perms::owner_exec, fs::perm_options::add);

    std::vector<std::string> arguments;
    for (const QString& argument : git::rebase::editorArguments(qs(editor), u'#'))
        arguments.push_back(argument.toStdString());
    // The editor arguments come before the subcommand, where git expects its general options.
    // HEAD~1 leaves one commit to list.
    arguments.insert(arguments.end(), {"rebase", "-i", "HEAD~1"});
    const auto run = repo.tryGit(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The marker proves that the script itself ran; the exit code alone would not show which
    // editor git started.
    EXPECT_EQ(fileBytes(dir.file("ran")), "ran\n");
}

TEST(GetRebaseTodoListCommand, OnlyCommitStepsWithKnownCommits)
{
    TestRepo repo;
    const std::string first = repo.commit("first", {{"a.txt", "a\n"}});
    const std::string second = repo.commit("second", {{"b.txt", "b\n"}});
    // Has the form of a full hash, but no commit in this repository has it.
    const std::string unknown(40, 'e');
    TempDir dir;
    const std::string todo = dir.file("git-rebase-todo");
    // Only the p and f lines become items. The d line names a commit that does not exist, the r
    // line has a full hash but not behind #!_, and the hash on the s line ends in z after 39 valid
    // digits. The 40 dashes and 50 x's are long enough for a hash but are not hexadecimal. The
    // first u line has no commit before it, so it is returned through the leading list.
    writeFile(todo, "u refs/heads/lead\n"
                    "p " + first.substr(0, 7) + " #!_" + first + "\n"
                    "^ a comment of git's " + std::string(40, '-') + "\n"
                    "x make test " + std::string(50, 'x') + "\n"
                    "b\n"
                    "d " + unknown.substr(0, 7) + " #!_" + unknown + "\n"
                    "r " + second.substr(0, 7) + " " + std::string(10, 'y') + " " + second + "\n"
                    "s " + second.substr(0, 7) + " #!_" + second.substr(0, 39) + "z\n"
                    "f -C " + second.substr(0, 7) + " #!_" + second + "\n"
                    "u refs/heads/stack\n");
    const auto module = moduleOf(repo);

    const GetRebaseTodoListCommand command;
    QStringList leading;
    const auto items = command.execute(*module, qs(todo), &leading);
    ASSERT_TRUE(items.ok()) << describe(items);
    EXPECT_EQ(itemShas(items.value()), (std::vector<std::string>{first, second}));
    EXPECT_EQ(items.value()[0].command, InteractiveRebaseCommand::pick);
    EXPECT_EQ(items.value()[1].command, InteractiveRebaseCommand::fixup);
    // The flag is kept apart from the command, since -C makes a fixup take over the message of its
    // commit.
    EXPECT_EQ(items.value()[1].fixupFlag, "-C");
    // git's lines that are no commit step stay with the commit before them.
    EXPECT_EQ(leading, QStringList{"u refs/heads/lead"});
    EXPECT_TRUE(items.value()[0].followingLines.contains("b"));
    EXPECT_EQ(items.value()[1].followingLines, QStringList{"u refs/heads/stack"});

    // Git writes noop when there is nothing to rebase, so an empty list is a success, unlike the
    // missing file below.
    writeFile(todo, "noop\n");
    const auto empty = command.execute(*module, qs(todo));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().empty());

    const auto missing = command.execute(*module, qs(dir.file("none")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::notFound);
}
