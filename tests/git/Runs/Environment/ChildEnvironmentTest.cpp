/*
 * Checks the environment handed to child processes: the pairs built for a git task and the PATH
 * taken from the login shell. The pairs are laid over the environment of the test process, so a
 * lookup reads them first and then falls back to the process itself. The tests therefore set
 * variables of their own process before asking for a result.
 */
#include "Runs/Environment/ChildEnvironment.h"

#include <gtest/gtest.h>

#include <optional>

using namespace krel;

namespace {

// What a child sees for `name`: the last pair that sets it, else our own value.
std::optional<QString> valueOf(const EnvPairs& pairs, const QString& name)
{
    // Searched from the back because a later pair overrides an earlier one: A=1 followed by A=2
    // reads as 2.
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it)
        if (it->first == name)
            return it->second;
    if (qEnvironmentVariableIsSet(name.toLocal8Bit().constData()))
        return qEnvironmentVariable(name.toLocal8Bit().constData());
    return std::nullopt;
}

} // namespace

TEST(ChildEnvironment, TaskEnvironment)
{
    qputenv("DISPLAY", ":7");
    const auto env = ChildEnvironment::taskEnvironment(
        GitInstance::system(), EnvPathMode::parent, {{"PATH", "/mine"}, {"NO_PROMPT", "1"}}, {"/k/a b", "/k/it's"});
    // Tests for absence, not emptiness: an empty value would still fill the optional and fail
    // here.
    EXPECT_FALSE(valueOf(env, "GIT_EXEC_PATH"));
    if (GitInstance::internalGitPath() == "/usr/bin/git") { // no git installed beside the application
        EXPECT_FALSE(valueOf(ChildEnvironment::taskEnvironment(GitInstance::local(), EnvPathMode::parent, {}, {}),
                             "GIT_EXEC_PATH"));
    }
    EXPECT_EQ(valueOf(env, "DISPLAY"), ":7"); // pinentry needs it
    EXPECT_EQ(valueOf(env, "SSH_ASKPASS_REQUIRE"), "force");
    EXPECT_EQ(valueOf(env, "GIT_ASKPASS"), valueOf(env, "SSH_ASKPASS"));
    EXPECT_EQ(valueOf(env, "KrelAskPassToken"), ChildEnvironment::askPassToken());
    EXPECT_EQ(valueOf(env, "LANG"), "en_US.UTF-8");
    // Krel reads git's words: nothing of the user's that outranks LANG reaches git.
    for (const char* outranking : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        EXPECT_EQ(valueOf(env, outranking), "") << outranking;
    EXPECT_EQ(valueOf(env, "PATH"), "/mine"); // a request pair wins
    // A quote inside a single-quoted shell word closes the word, adds an escaped quote and opens
    // it again, so it's becomes 'it'\''s'.
    EXPECT_EQ(valueOf(env, "GIT_SSH_COMMAND"), "ssh -i '/k/a b' -i '/k/it'\\''s' -F '/dev/null'");

    const auto noKeys = ChildEnvironment::taskEnvironment(GitInstance::custom("/opt/x/bin/git"),
                                                          EnvPathMode::brewAndParent, {}, {});
    // With no pairs the lookup gives the inherited value, so this says that a task without keys
    // leaves GIT_SSH_COMMAND as it was.
    EXPECT_EQ(valueOf(noKeys, "GIT_SSH_COMMAND"), valueOf({}, "GIT_SSH_COMMAND"));
    EXPECT_TRUE(valueOf(noKeys, "PATH")->endsWith(":/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:" +
                                                  ChildEnvironment::parentEnvPath()));
    // Derived from the custom path: /opt/x/bin/git gives /opt/x/libexec/git-core.
    EXPECT_EQ(valueOf(noKeys, "GIT_EXEC_PATH"), "/opt/x/libexec/git-core");
}

TEST(ChildEnvironment, LoginShellPath)
{
    qputenv("SHELL", "/nonexistent/shell");
    // A shell that cannot be started yields the parent's PATH instead of an empty one.
    EXPECT_EQ(ChildEnvironment::defaultShellEnvPath(), ChildEnvironment::parentEnvPath());
    qputenv("SHELL", "/bin/bash");
    EXPECT_FALSE(ChildEnvironment::defaultShellEnvPath().endsWith('\n'));
}
