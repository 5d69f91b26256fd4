/*
 * Brings real repositories into merge, squash, cherry-pick, revert, am, rebase and bisect states
 * and checks which prepared commit message GitModule loads and which paths are unmerged. The
 * message comes from a file that git leaves in its directory, or from the saved draft when no such
 * file applies, and comment lines are removed. The remaining tests write the message files by hand
 * to fix their order of precedence, and check that a RepositoryState gives back its payload for
 * the matching case alone.
 */
#include "Git/Repository/GitModule.h"
#include "Git/Status/RepositoryState.h"
#include "git/Support/StatusRecords.h"
#include "support/LogCapture.h"
#include "support/TestRepo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

using namespace krel;

using krel::test::LogCapture;
using krel::test::TestRepo;

namespace {

// main and other both change "f" after a common base; "g" changes on main only.
struct Diverged {
    TestRepo repo;
    // The sha of the first commit on other, the one that conflicts over f; the tip of that branch
    // only adds h.
    std::string theirs;
    Diverged()
    {
        repo.commit("base", {{"f", "base\n"}, {"g", "1\n"}});
        repo.branch("other");
        repo.checkout("other");
        theirs = repo.commit("theirs change", {{"f", "theirs\n"}});
        repo.commit("theirs second", {{"h", "h\n"}});
        repo.checkout("main");
        repo.commit("ours", {{"f", "ours\n"}});
        repo.commit("ours second", {{"g", "2\n"}});
    }
};

// A file that cannot be opened reads as empty text, the same as an empty file, so callers have to
// check where the difference matters.
QString readFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::vector<QString> unmergedPaths(TestRepo& repo)
{
    std::vector<QString> out;
    for (const auto& file : krel::test::statusRecords(repo))
        if (file.changeType() == ChangedFile::ChangeType::unmerged)
            out.push_back(file.path());
    return out;
}

} // namespace

TEST(RepositoryState, PreparedMessageAndConflictsOfRealStates)
{
    struct Case {
        const char* name;
        // Takes a fresh repository to the state under test; it runs after the draft has been
        // saved.
        std::function<void(Diverged&)> script;
        const char* messageFile; // relative to the git directory; null: the draft
        std::vector<QString> unmerged;
    };
    // For commands that are meant to stop at a conflict. If one succeeded, the state would not
    // arise, so a zero exit code fails the test.
    auto failing = [](TestRepo& repo, std::vector<std::string> args) { EXPECT_NE(repo.tryGit(args).exitCode, 0); };
    const Case cases[] = {
        {"merge with conflicts", [&](Diverged& d) { failing(d.repo, {"merge", "other"}); }, "MERGE_MSG", {"f"}},
        {"squash merge", [&](Diverged& d) { failing(d.repo, {"merge", "--squash", "other"}); }, "SQUASH_MSG", {"f"}},
        {"clean squash merge",
         [&](Diverged& d) {
             // Moves main back to the base commit, so that other can be squashed in without a
             // conflict.
             d.repo.git({"reset", "-q", "--hard", "HEAD~2"});
             d.repo.git({"merge", "-q", "--squash", "other"});
         },
         "SQUASH_MSG", {}},
        {"cherry-pick conflict", [&](Diverged& d) { failing(d.repo, {"cherry-pick", d.theirs}); }, "MERGE_MSG", {"f"}},
        {"revert conflict", [&](Diverged& d) { failing(d.repo, {"revert", "--no-edit", d.theirs}); }, "MERGE_MSG",
         {"f"}},
        {"am conflict",
         [&](Diverged& d) {
             // The patch goes to git am through standard input. -3 falls back to a three-way
             // merge, which is what leaves f unmerged in the index; without it the patch would
             // just be rejected.
             const std::string patch = d.repo.git({"format-patch", "-1", "--stdout", d.theirs});
             EXPECT_NE(d.repo.tryGit({"am", "-3"}, patch).exitCode, 0);
         },
         "rebase-apply/final-commit", {"f"}},
        {"interactive rebase stopped at an edit",
         [&](Diverged& d) { d.repo.git({"-c", "sequence.editor=sed -i 1s/^pick/edit/", "rebase", "-q", "-i", "HEAD~2"}); },
         nullptr, {}},
        {"bisect",
         [&](Diverged& d) {
             d.repo.git({"bisect", "start"});
             d.repo.git({"bisect", "bad", "HEAD"});
             // HEAD~2 is the base, so one commit remains to be tested between good and bad and the
             // bisect stays in progress.
             d.repo.git({"bisect", "good", "HEAD~2"});
         },
         nullptr, {}},
        {"multi-commit sequencer between steps",
         [&](Diverged& d) {
             // The first pick conflicts. Once it is resolved and committed, no message file is
             // left, but the second pick is still waiting, so git keeps its sequencer directory.
             // In this state the draft must be used.
             failing(d.repo, {"cherry-pick", d.theirs, "other"});
             d.repo.write("f", "resolved\n");
             d.repo.git({"add", "f"});
             d.repo.git({"commit", "-q", "--no-edit"});
             EXPECT_TRUE(QDir(QString::fromStdString(d.repo.gitDir() + "/sequencer")).exists());
         },
         nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own repository, as the scripts leave it in the middle of an
        // operation.
        Diverged d;
        GitModule module(QString::fromStdString(d.repo.path()), QString::fromStdString(d.repo.gitDir()));
        // The draft is present in all cases, which also shows that a message file takes precedence
        // over it.
        module.settings().modify([](RepositorySettings::Values& v) { v.draftMessage = "draft in progress"; });
        c.script(d);
        // As a commit keeps it: git's comment lines go.
        const QString expected =
            c.messageFile ? QString::fromStdString(d.repo.git({"stripspace", "--strip-comments"},
                                                              readFile(d.repo.gitDir() + "/" + c.messageFile).toStdString()))
                          : "draft in progress";
        // Guards the comparison below: a missing message file would read as empty, and two empty
        // texts would pass as equal.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(module.loadPreparedCommitMessage(), expected);
        EXPECT_EQ(unmergedPaths(d.repo), c.unmerged);
    }
}

TEST(RepositoryState, PreparedMessageFileOrder)
{
    TestRepo repo;
    repo.commit("base");
    GitModule module(QString::fromStdString(repo.path()), QString::fromStdString(repo.gitDir()));
    EXPECT_EQ(module.loadPreparedCommitMessage(), ""); // empty draft
    repo.write(".git/MERGE_MSG", "merge\n");
    repo.write(".git/SQUASH_MSG", "");
    // An empty SQUASH_MSG is passed over in favour of MERGE_MSG.
    EXPECT_EQ(module.loadPreparedCommitMessage(), "merge\n");
    repo.write(".git/SQUASH_MSG", "\n");
    // With a single newline the file is not empty, so it is chosen, and cleaning it up leaves "".
    // MERGE_MSG is not tried afterwards.
    EXPECT_EQ(module.loadPreparedCommitMessage(), "");
    repo.git({"config", "core.commentChar", ";"});
    repo.write(".git/SQUASH_MSG", "Subject  \n\n\n; comment\n# kept\n\n");
    // With ";" as comment character the "; comment" line goes and "# kept" stays. Trailing spaces
    // go too and blank lines shrink to one, which gives "Subject", a blank line and "# kept".
    EXPECT_EQ(module.loadPreparedCommitMessage(),
              QString::fromStdString(repo.git({"stripspace", "--strip-comments"}, "Subject  \n\n\n; comment\n# kept\n\n")));
}

// Without core.commentChar git answers with status 1 and says nothing: no failure is logged.
TEST(RepositoryState, APreparedMessageWithoutACommentCharacterSetLogsNoFailure)
{
    TestRepo repo;
    repo.commit("base");
    GitModule module(QString::fromStdString(repo.path()), QString::fromStdString(repo.gitDir()));
    repo.write(".git/MERGE_MSG", "merge\n# comment\n");
    // Starts after the setup, so it records what loading the message logs and nothing from the
    // commands before.
    const LogCapture log(LogLevel::Warning);
    EXPECT_EQ(module.loadPreparedCommitMessage(), "merge\n");
    EXPECT_EQ(log.messages().join(u'\n').toStdString(), "");
}

TEST(RepositoryState, CasesKeepTheirPayloads)
{
    const Sha id{1, 2, 3, 4, 5};
    const ChangedFile conflict(std::nullopt, "f", ChangedFile::Status::unmerged, ChangedFile::Status::unmerged, false);
    // The references may be null here, since the test reads just the case and a plain field of the
    // payload.
    const RepositoryState rebase(RepositoryState::RebaseInProgress{{}, {}, id, 2, 5, {conflict}, true, std::nullopt});
    ASSERT_TRUE(rebase.as<RepositoryState::RebaseInProgress>());
    EXPECT_EQ(rebase.as<RepositoryState::RebaseInProgress>()->done, 2);
    // Asking for another case gives a null-like result and not an error, so callers can test the
    // cases one after the other.
    EXPECT_FALSE(rebase.as<RepositoryState::MergeInProgress>());
    EXPECT_TRUE(RepositoryState().as<RepositoryState::Ok>());
}
