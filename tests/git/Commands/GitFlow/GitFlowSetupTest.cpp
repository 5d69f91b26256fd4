/*
 * Tests git-flow setup, starting and finishing branches, and the message files behind the tags,
 * all in real repositories. `flowSettings` goes in through init and `readBack` parses it from the
 * config file again, so a round trip covers writer and reader. A finish hands its tag message over
 * in a file that lives as long as the object owning it; one test overlaps two finishes, kept in
 * step by marker files, to show that they do not share it. Tests that need the git-flow program
 * skip themselves where it is missing.
 */
#include "Git/Commands/GitFlow/GitFlow.h"
#include "Git/Commands/GitFlow/GitFlowTagMessageFile.h"
#include "Git/Repository/GitConfig.h"
#include "git/Support/OperationHelpers.h"
#include "Runs/Environment/PrivateTempDir.h"
#include "git/Support/QueryHelpers.h"
#include "support/GitFlowSettings.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace {

// Holds only the six values a caller chooses; init adds the remaining git-flow keys itself, as the
// first test checks for the bugfix and support prefixes.
const GitFlowSettings flowSettings{"main", "develop", "feature/", "release/", "hotfix/", "v"};

// Parses the repository's config file afresh on each call, so it sees what is on disk now. An ok
// result holding no value means that git-flow is not set up, which differs from an error.
krel::GitResult<std::optional<GitFlowSettings>> readBack(TestRepo& repo)
{
    const auto config = GitConfig::read(qs(repo.gitDir() + "/config"));
    EXPECT_TRUE(config.ok());
    return git::flow::settings(*config.value());
}

// Git exits with an error for a subcommand it cannot find, so exit code 0 means git-flow can be
// run.
bool hasGitFlow(TestRepo& repo)
{
    return repo.tryGit({"flow", "version"}).exitCode == 0;
}

} // namespace

TEST(GitFlowInit, WritesTheSettingsThatReadBack)
{
    TestRepo repo;
    if (!hasGitFlow(repo))
        GTEST_SKIP() << "git-flow is not installed";
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    const auto monitor = newMonitor();

    // main exists already and is kept as it is.
    const auto result = git::flow::init(*module, flowSettings, monitor);
    ASSERT_TRUE(result.ok()) << describe(result);
    const auto settings = readBack(repo);
    ASSERT_TRUE(settings.ok());
    ASSERT_TRUE(settings.value().has_value());
    EXPECT_EQ(*settings.value(), flowSettings);
    EXPECT_EQ(settings.value()->versionTag, "v");
    // Neither this prefix nor the next one is part of `flowSettings`: init fills both in.
    EXPECT_EQ(repo.git({"config", "gitflow.prefix.bugfix"}), "bugfix/\n");
    EXPECT_EQ(repo.git({"config", "gitflow.prefix.support"}), "support/\n");
    EXPECT_EQ(repo.git({"config", "gitflow.path.hooks"}), repo.gitDir() + "/hooks\n");
    // The develop branch did not exist before; init creates it at the commit main points to.
    EXPECT_EQ(repo.revParse("develop"), repo.revParse("main"));

    ASSERT_TRUE(git::flow::deinit(*module, newMonitor()).ok());
    // With --get-regexp, exit code 1 means that no key matched, so deinit left no gitflow key of
    // any kind behind.
    EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).exitCode, 1);
    const auto removed = readBack(repo);
    ASSERT_TRUE(removed.ok());
    EXPECT_FALSE(removed.value().has_value());
    // Removing settings that are already gone succeeds, so deinit may be repeated.
    EXPECT_TRUE(git::flow::deinit(*module, newMonitor()).ok());
}

TEST(GitFlowInit, UncommittedChangesStopItBeforeAnyWrite)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "1\n"}});
    const auto module = moduleOf(repo);
    // One round changes a tracked file, the other adds an untracked one; both count as uncommitted
    // changes.
    for (const char* file : {"a.txt", "new/untracked.txt"}) {
        repo.write(file, "changed\n");
        const auto result = git::flow::init(*module, flowSettings, newMonitor());
        ASSERT_FALSE(result.ok()) << file;
        EXPECT_EQ(result.error().kind, ResultError::Kind::gitUnknownError);
        EXPECT_EQ(result.error().stderrText, "error: Repository contains uncommited changes. Aborting");
        // Neither the branch nor a single setting may exist after the refusal, so the check for
        // changes has to come before the first write.
        EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "develop"}).exitCode, 1) << file;
        EXPECT_EQ(repo.tryGit({"config", "--get-regexp", "^gitflow\\."}).exitCode, 1) << file;
        // Restores the tracked file, so that in the second round the untracked file is the only
        // change and has to stop init alone.
        repo.git({"checkout", "--", "a.txt"});
    }
}

TEST(GitFlowTagMessageFile, EachFinishHasAFileOfItsOwnGoneWithIt)
{
    auto first = git::flow::writeTagMessageFile(QStringLiteral("Release 1 — notes\n"));
    auto second = git::flow::writeTagMessageFile(QStringLiteral("Release 2\n"));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->fileName(), second->fileName());
    EXPECT_TRUE(first->fileName().startsWith(PrivateTempDir::path() + "/krel-tagMessage")) << qPrintable(first->fileName());
    for (const auto& [file, text] : {std::pair(first.get(), QByteArray("Release 1 — notes\n")), {second.get(), "Release 2\n"}}) {
        // Opens the file by name through a second handle, as another program would: the text must
        // be on disk already, not waiting in the owner's buffer.
        QFile read(file->fileName());
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), text);
    }
    const QString path = first->fileName();
    // Dropping the owner deletes the file, so a caller has to keep the object until git-flow has
    // read the message.
    first.reset();
    EXPECT_FALSE(QFile::exists(path));
}

// The first finish waits in git-flow's hook while the second one runs from start to end: each
// tag gets its own message, and no message file is left.
TEST(GitFlowFinish, TwoReleasesAtOnceTagEachItsOwnMessage)
{
    TestRepo first;
    TestRepo second;
    if (!hasGitFlow(first))
        GTEST_SKIP() << "git-flow is not installed";
    const TempDir marks;
    const std::string started = marks.file("started");
    const std::string resume = marks.file("resume");
    // Made the same way: the second repository is a copy of the first.
    for (TestRepo* repo : {&first, &second}) {
        repo->commit("first", {{"a.txt", "1\n"}});
        configureGitFlow(*repo, "v");
        startGitFlowRelease(*repo, "1.0");
    }
    const std::string hook = first.gitDir() + "/hooks/pre-flow-release-finish";
    // The hook reports that it runs by creating `started`, then looks for `resume` 2400 times at
    // 0.05 seconds each, about 120 seconds. If the file never comes it exits with 1, which ends
    // the first finish with a failure instead of leaving it hanging.
    writeFile(hook, "#!/bin/sh\ntouch '" + started + "'\n"
                    "for i in $(seq 2400); do [ -e '" + resume + "' ] && exit 0; sleep 0.05; done\nexit 1\n");
    std::filesystem::permissions(hook, std::filesystem::perms::owner_all);

    const auto firstModule = moduleOf(first);
    // Written by the thread and read only after join, so it needs no lock.
    krel::GitResult<std::monostate> firstFinish = std::monostate();
    std::thread finishing([&] {
        firstFinish = git::flow::finish(*firstModule, "release", "1.0", {}, QStringLiteral("First message"), newMonitor());
    });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which ends the whole program.
    EXPECT_TRUE(waitFor([&] { return QFile::exists(qs(started)); }, std::chrono::seconds(60)));
    const auto secondFinish =
        git::flow::finish(*moduleOf(second), "release", "1.0", {}, QStringLiteral("Second message"), newMonitor());
    // Lets the first finish go on. This has to come before join, which would otherwise wait until
    // the hook gives up.
    writeFile(resume, "");
    finishing.join();

    ASSERT_TRUE(firstFinish.ok()) << describe(firstFinish);
    ASSERT_TRUE(secondFinish.ok()) << describe(secondFinish);
    // The message ends with its own line break, and git adds another after each formatted entry,
    // hence two.
    EXPECT_EQ(first.git({"tag", "-l", "--format=%(contents)", "v1.0"}), "First message\n\n");
    EXPECT_EQ(second.git({"tag", "-l", "--format=%(contents)", "v1.0"}), "Second message\n\n");
    EXPECT_EQ(QDir(PrivateTempDir::path()).entryList({"krel-tagMessage*"}, QDir::Files), QStringList());
}

// git-flow tags a finished release or hotfix through the shell's eval: a name that spells a
// command, as a branch fetched from someone else's push may, must never reach it.
TEST(GitFlowFinish, NamesTheShellWouldRunAreRefusedAndPlainOnesStillTag)
{
    TestRepo repo;
    if (!hasGitFlow(repo))
        GTEST_SKIP() << "git-flow is not installed";
    repo.commit("first", {{"a.txt", "1\n"}});
    configureGitFlow(repo, "v");
    const auto module = moduleOf(repo);
    const TempDir marks;
    const std::string ran = marks.file("ran");
    // A branch name cannot hold a space, so `${IFS}` separates the command from its argument. Were
    // a shell to evaluate the name, the file `ran` would appear; its absence is the proof checked
    // below.
    const QString name = qs("1$(touch${IFS}" + ran + ")");
    // Both branches are made directly with git, so each finish has an existing branch to work on
    // and cannot fail merely because there is none.
    repo.git({"branch", "release/" + name.toStdString(), "develop"});
    repo.git({"branch", "hotfix/" + name.toStdString(), "main"});

    // The start case appends an x, because a release branch with the plain name exists already and
    // would be a different reason to fail.
    const std::vector<std::pair<std::string, std::function<krel::GitResult<std::monostate>()>>> runs{
        {"finish release", [&] { return git::flow::finish(*module, "release", name, {}, QString(), newMonitor()); }},
        {"finish hotfix", [&] { return git::flow::finish(*module, "hotfix", name, {}, QString(), newMonitor()); }},
        {"start release", [&] { return git::flow::start(*module, "release", name + "x", "develop", newMonitor()); }},
        {"init with tag prefix",
         [&] {
             // A copy, so that the changed tag prefix does not reach the constant shared by the
             // tests.
             GitFlowSettings settings = flowSettings;
             settings.versionTag = qs("v$(touch${IFS}" + ran + ")");
             return git::flow::init(*module, settings, newMonitor());
         }},
    };
    for (const auto& [what, run] : runs) {
        const auto result = run();
        ASSERT_FALSE(result.ok()) << what;
        // The wording is checked as well, since a failure for some other reason would not show
        // that the name was refused.
        EXPECT_TRUE(result.error().description().contains("shell command")) << what << ": " << describe(result);
        EXPECT_FALSE(QFile::exists(qs(ran))) << what;
    }
    EXPECT_EQ(repo.git({"tag"}), "");
    // Still the prefix from configureGitFlow: the refused init did not store its own.
    EXPECT_EQ(repo.git({"config", "gitflow.prefix.versiontag"}), "v\n");
    EXPECT_EQ(repo.tryGit({"rev-parse", "--verify", "-q", "release/" + name.toStdString() + "x"}).exitCode, 1);

    // A slash and letters beyond ASCII are no shell syntax.
    const QString plain = QStringLiteral("2.0/é");
    ASSERT_TRUE(git::flow::start(*module, "release", plain, "develop", newMonitor()).ok());
    const auto finished = git::flow::finish(*module, "release", plain, {}, QStringLiteral("Notes"), newMonitor());
    ASSERT_TRUE(finished.ok()) << describe(finished);
    // The tag is the prefix v followed by the name, slash and accent kept as they are.
    EXPECT_EQ(repo.git({"tag", "-l", "--format=%(contents)", "v2.0/é"}), "Notes\n\n");
}
