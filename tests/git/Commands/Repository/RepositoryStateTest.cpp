// What a step may change, read from the repository's files: every change git can make to a
// reference, HEAD, the index or an operation begun shows, and a run git refused shows nothing.

#include "Git/Commands/Repository/Repository.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace krel;
using namespace krel::test;

// Reads the state before and after one step and compares the two. The steps marked false write to
// the repository's files too, or try to, so comparing file times alone would report changes that
// are none.
TEST(RepositoryStateRead, ShowsWhatGitChangedAndNothingGitRefused)
{
    struct Case {
        const char* what;
        std::function<void(TestRepo&)> step;
        bool changed;
    };
    const Case cases[] = {
        {"another branch moved", [](TestRepo& repo) { repo.git({"update-ref", "refs/heads/side", "HEAD~1"}); }, true},
        {"the same branch moved twice", [](TestRepo& repo) {
             // side goes from second to topic and on to first. Only the two ends are compared, so
             // the stop in between leaves no trace of its own.
             repo.git({"update-ref", "refs/heads/side", "topic"});
             repo.git({"update-ref", "refs/heads/side", "HEAD~1"});
         }, true},
        {"a tag deleted", [](TestRepo& repo) { repo.git({"tag", "-d", "v1"}); }, true},
        {"a packed tag deleted", [](TestRepo& repo) { repo.git({"tag", "-d", "packed"}); }, true},
        {"a reference in a new folder", [](TestRepo& repo) { repo.git({"update-ref", "refs/notes/x/y", "HEAD"}); }, true},
        {"HEAD detached", [](TestRepo& repo) { repo.git({"checkout", "-q", "--detach"}); }, true},
        {"a file staged", [](TestRepo& repo) {
             repo.write("a.txt", "staged\n");
             repo.git({"add", "a.txt"});
         }, true},
        {"a merge begun", [](TestRepo& repo) { repo.git({"merge", "--no-commit", "--no-ff", "-q", "topic"}); }, true},
        // git writes packed-refs anew, the branch back (`am --abort`) and the index with only its
        // times refreshed: no change.
        {"a deletion refused by a lock", [](TestRepo& repo) {
             // git takes a reference's lock by creating this file, so one that already exists
             // makes the deletion fail.
             writeFile(repo.file(".git/refs/tags/v1.lock"), "");
             EXPECT_NE(repo.tryGit({"tag", "-d", "v1"}).exitCode, 0);
             // The test's own lock is taken away again, so that the second reading sees only what
             // git left behind.
             std::filesystem::remove(repo.file(".git/refs/tags/v1.lock"));
         }, false},
        {"the checked-out branch written back as it was", [](TestRepo& repo) {
             // The id must be saved first: HEAD follows main, so after the next line HEAD itself
             // names the older commit.
             const std::string tip = repo.revParse("HEAD");
             repo.git({"update-ref", "refs/heads/main", "HEAD~1"});
             repo.git({"update-ref", "refs/heads/main", tip});
         }, false},
        {"the index refreshed", [](TestRepo& repo) {
             // A new file time no longer matches the one stored in the index, so the refresh has
             // something to write although the content is the same.
             std::filesystem::last_write_time(repo.file("a.txt"), std::filesystem::file_time_type::clock::now());
             repo.git({"update-index", "--refresh", "-q"});
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestRepo repo;
        // The steps rely on this layout: main holds first and second, topic forks from first, side
        // and v1 stand at second, packed at first. HEAD~1 is therefore first, and topic merges
        // without conflict because it only adds b.txt.
        repo.commit("first", {{"a.txt", "1\n"}});
        repo.tag("packed");
        // Run before v1 exists, so packed lives only in packed-refs while v1 is a file of its own.
        // The two deletions thus touch different storage.
        repo.git({"pack-refs", "--all"});
        repo.branch("topic");
        repo.git({"checkout", "-q", "topic"});
        repo.commit("on topic", {{"b.txt", "2\n"}});
        repo.git({"checkout", "-q", "main"});
        repo.commit("second", {{"a.txt", "2\n"}});
        repo.branch("side");
        repo.tag("v1");
        const auto module = moduleOf(repo);
        // Both readings go through the same module, so a value kept from the first one would show
        // up as a missed change.
        const auto before = git::repository::state(*module);
        ASSERT_TRUE(before.ok());
        c.step(repo);
        const auto after = git::repository::state(*module);
        ASSERT_TRUE(after.ok());
        EXPECT_EQ(before.value() != after.value(), c.changed);
    }
}
