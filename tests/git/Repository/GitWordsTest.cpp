/*
 * Checks that answers derived from git's messages do not change with the language git speaks. A
 * list of named functions each runs one git operation and boils its outcome down to a text. All of
 * them run once to record the English answers, some of which are also pinned to fixed values, and
 * then again for each way of switching git to German. The functions share one repository, so each
 * that disturbs it has to put it back before returning.
 */
#include "Git/Commands/Blame/IncrementalBlame.h"
#include "Git/Commands/Sequencer/Sequencer.h"
#include "Git/Repository/ModuleRun.h"
#include "Runs/Output/GitFailure.h"
#include "git/Support/GermanGitMessages.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace krel;
using namespace krel::test;

namespace {

// Turns the classified error into its number, so that answers of all sorts can be compared as
// text.
QString kindOf(const GitResponse& response)
{
    return response.ok() ? QStringLiteral("ok") : QString::number(int(GitFailure::classify(response.error()).kind));
}

} // namespace

// Every answer Krel reads from git's words is the same for a user whose git speaks German, however
// the language was chosen.
TEST(GitWords, AreReadTheSameInEveryLanguage)
{
    TestRepo repo;
    const std::string root = repo.commitFile("f.txt", "one\n", "add f");
    repo.branch("side");
    repo.commit("add g", {{"g.txt", "g\n"}});
    repo.checkout("side");
    // Both branches now add the same g.txt, so picking side's commit onto main changes nothing:
    // the empty cherry-pick below.
    repo.commit("same g", {{"g.txt", "g\n"}});
    repo.checkout("main");
    const auto module = moduleOf(repo);
    // "~" asks for the first parent, which a root commit does not have, so git cannot resolve this
    // name.
    const QString rootParent = QString::fromStdString(root) + u'~';

    const std::vector<std::pair<const char*, std::function<QString()>>> cases = {
        {"git's own text",
         [&] { return runInModule(*module, {"rev-parse", "--verify", "nope"}).error().stderrText; }},
        {"a root commit's parent is unknown",
         [&] { return QString::number(isUnknownRevision(runInModule(*module, {"rev-parse", rootParent}).error())); }},
        {"a file's first commit has nothing before it to blame",
         [&] {
             // The tip of main added g.txt, so its parent has no such file. The expected answer is
             // a successful blame with 0 entries, not an error.
             const auto blamed = git::blame::incremental(*module, "g.txt", QString::fromStdString(repo.revParse("main")) + u'~', {}, {});
             return blamed.ok() ? QString::number(blamed.value().size()) : blamed.error().stderrText;
         }},
        {"the root commit has nothing before it to blame",
         [&] {
             const auto blamed = git::blame::incremental(*module, "f.txt", rootParent, {}, {});
             return blamed.ok() ? QString::number(blamed.value().size()) : blamed.error().stderrText;
         }},
        {"a checkout that would overwrite local changes",
         [&] {
             // side~1 is the first commit, which has no g.txt. Checking it out would remove the
             // changed file, so git refuses; the checkout after it drops the change for the next
             // round.
             repo.write("g.txt", "mine\n");
             const QString kind = kindOf(runInModule(*module, {"checkout", "-q", "side~1"}));
             repo.git({"checkout", "-q", "--", "g.txt"});
             return kind;
         }},
        {"a locked index",
         [&] {
             // git takes the index by creating this file, so one that already exists makes "add"
             // fail. It is removed again, or the later cases would fail on the lock as well.
             repo.write(".git/index.lock", "");
             const QString kind = kindOf(runInModule(*module, {"add", "f.txt"}));
             std::filesystem::remove(repo.gitDir() + "/index.lock");
             return kind;
         }},
        {"an empty cherry-pick",
         [&] {
             const auto picked = git::sequencer::cherryPick(*module, {shaOf(repo, "side")}, false, true, std::nullopt,
                                                           newMonitor());
             return picked.ok() ? QStringLiteral("ok") : picked.error().description();
         }},
    };
    // Recorded before any German setting is made, in the order of the cases, so an index means the
    // same case in both lists.
    std::vector<std::string> english;
    for (const auto& [what, answer] : cases)
        english.push_back(answer().toStdString());
    // Without fixed values, answers that are wrong in the same way in every language would pass.
    EXPECT_EQ(english[0], "fatal: Needed a single revision\n");
    EXPECT_EQ(english[1], "1");
    EXPECT_EQ(english[2], "0");
    EXPECT_EQ(english[3], "0");
    EXPECT_EQ(english[4], std::to_string(int(ResultError::Kind::checkoutLocalChangesWouldBeOverwritten)));
    EXPECT_EQ(english[5], std::to_string(int(ResultError::Kind::repositoryIsLocked)));

    for (const auto through : GermanGitMessages::everyWay) {
        // Lives for one round of the loop, so each way of choosing the language is tried in turn.
        const GermanGitMessages german(through);
        // The user's own git speaks German: the answers below are Krel's doing.
        ASSERT_NE(runProgram({"git", "rev-parse", "--verify", "nope"}, repo.path()).err.find("Schwerwiegend"),
                  std::string::npos);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(cases[i].second().toStdString(), english[i]) << cases[i].first << " (" << GermanGitMessages::nameOf(through) << ")";
    }
}
