/*
 * Pins the environment given to child processes: which PATH wins, how key files reach ssh, and
 * what the login shell's PATH falls back to. The tests set DISPLAY and SHELL in their own process
 * to steer the result.
 */
#include "Models/ChildEnvironment.h"

#include <gtest/gtest.h>

using namespace krel;

TEST(ChildEnvironment, TaskEnvironment)
{
    qputenv("DISPLAY", ":7");
    const auto env = ChildEnvironment::taskEnvironment(
        GitInstance::system(), EnvPathMode::parent, {{"PATH", "/mine"}, {"NO_PROMPT", "1"}}, {"/k/a b", "/k/it's"});
    EXPECT_FALSE(env.contains("GIT_EXEC_PATH"));
    EXPECT_EQ(env.value("DISPLAY"), ":7"); // pinentry needs it
    EXPECT_EQ(env.value("SSH_ASKPASS_REQUIRE"), "force");
    EXPECT_EQ(env.value("GIT_ASKPASS"), env.value("SSH_ASKPASS"));
    EXPECT_EQ(env.value("KrelAskPassToken"), ChildEnvironment::askPassToken());
    EXPECT_EQ(env.value("LANG"), "en_US.UTF-8");
    EXPECT_EQ(env.value("PATH"), "/mine"); // a request pair wins
    // Each key gets its own -i; the quote in "it's" is written by closing the quoting, adding \'
    // and opening it again.
    EXPECT_EQ(env.value("GIT_SSH_COMMAND"), "ssh -i '/k/a b' -i '/k/it'\\''s' -F '/dev/null'");

    const auto noKeys = ChildEnvironment::taskEnvironment(GitInstance::system(), EnvPathMode::parent, {}, {});
    // Without keys the parent's value, set or not, is left as it is.
    EXPECT_EQ(noKeys.value("GIT_SSH_COMMAND"), QProcessEnvironment::systemEnvironment().value("GIT_SSH_COMMAND"));
    EXPECT_TRUE(noKeys.value("PATH").endsWith(":" + ChildEnvironment::parentEnvPath()));
}

TEST(ChildEnvironment, CoreEnvironmentKeepsItsPath)
{
    const auto pairs = ChildEnvironment::coreEnvironment(GitInstance::custom("/opt/x/bin/git"),
                                                         EnvPathMode::brewAndParent, {{"PATH", "/mine"}});
    // Unlike in taskEnvironment the request's "/mine" does not win: the built PATH is the last
    // pair.
    EXPECT_EQ(pairs.last().first, "PATH");
    EXPECT_TRUE(pairs.last().second.endsWith(":/home/linuxbrew/.linuxbrew/bin:/usr/local/bin:" +
                                             ChildEnvironment::parentEnvPath()));
    EXPECT_TRUE(pairs.contains(QPair<QString, QString>("GIT_EXEC_PATH", "/opt/x/libexec/git-core")));
}

TEST(ChildEnvironment, LoginShellPath)
{
    qputenv("SHELL", "/nonexistent/shell");
    // A shell that cannot be started leaves the parent's PATH.
    EXPECT_EQ(ChildEnvironment::defaultShellEnvPath(), ChildEnvironment::parentEnvPath());
    qputenv("SHELL", "/bin/bash");
    EXPECT_FALSE(ChildEnvironment::defaultShellEnvPath().endsWith('\n'));
}
