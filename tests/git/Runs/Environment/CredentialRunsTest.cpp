#include "Runs/Environment/CredentialRuns.h"

#include <gtest/gtest.h>

using namespace krel;

// A prompt names the repository a run works in and the remote its command line names; a clone
// works in no repository yet, and a command that reaches no remote names none.
TEST(CredentialRunsAsker, TheRemoteIsWhatTheNetworkCommandNames)
{
    const QString folder = QStringLiteral("/work/repo");
    struct Case {
        QStringList command;
        QString folder;
        QString remote;
    };
    const Case cases[] = {
        {{"fetch", "--prune", "origin", "--progress"}, folder, "origin"},
        {{"-c", "credential.helper=", "push", "--porcelain", "--end-of-options", "upstream", "main"}, folder, "upstream"},
        {{"-C", "/elsewhere", "ls-remote", "--heads", "--", "-odd-name"}, folder, "-odd-name"},
        {{"fetch", "--all"}, folder, ""},
        {{"clone", "--progress", "https://example.com/team/project.git", "/work/project"}, "", "https://example.com/team/project.git"},
        {{"status", "--porcelain"}, folder, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.join(u' ').toStdString());
        const CredentialRuns::Asker asker = CredentialRuns::askerFor(folder, c.command);
        EXPECT_EQ(asker.folder, c.folder);
        EXPECT_EQ(asker.remote, c.remote);
    }
}

TEST(CredentialRunsAsker, KnownWhileTheRunLasts)
{
    const QString runId = CredentialRuns::begin({QStringLiteral("/work/repo"), QStringLiteral("origin")});
    const auto asker = CredentialRuns::askerOf(runId);
    ASSERT_TRUE(asker);
    EXPECT_EQ(asker->remote, QStringLiteral("origin"));
    CredentialRuns::end(runId, CredentialRuns::Ending::succeeded);
    EXPECT_FALSE(CredentialRuns::askerOf(runId));
}
