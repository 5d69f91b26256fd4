/*
 * Compares the headers loaded for given commits with what git log prints for the same ids, both in
 * a repository and in a worktree linked to it. gitHeaderLines and loadedHeaderLine bring the two
 * sides into the same text form, with zero bytes between the fields, so one string comparison
 * covers name, address, time and subject. The other tests cover how the git directory's location
 * is read, an unknown id and an empty list.
 */
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace revisionheaderloader {

// One "name\0email\0time\0subject" record per commit, as git prints it.
std::vector<std::string> gitHeaderLines(TestRepo& repo, const std::vector<std::string>& shas)
{
    std::string input;
    for (const auto& sha : shas)
        input += sha + "\n";
    // Without unsorted, git would order the commits by time; with it, line i belongs to shas[i].
    // %s joins a subject of several lines into one, so each commit yields a single line.
    const auto out = repo.git({"log", "--no-walk=unsorted", "--stdin", "--format=%aN%x00%aE%x00%at%x00%s"}, input);
    return splitLines(out);
}

std::string loadedHeaderLine(const RevisionHeader& header)
{
    std::string line = header.author.name.toStdString();
    // The zero byte is added as a char. As the string literal "\0" it would count as an empty
    // string and the separator would vanish.
    line += '\0' + header.author.email.toStdString();
    line += '\0' + std::to_string(header.authorDate.toSecsSinceEpoch());
    line += '\0' + header.message.toStdString();
    return line;
}

// The list is evaluated from left to right, so the ids come back oldest first. The messages cover
// no body, a real body, a body of blanks only and a subject of two lines, which git prints as
// "first line second line".
std::vector<std::string> makeHeaderHistory(TestRepo& repo)
{
    // %aN and %aE apply this mapping to the test author, so the loader matches only if it applies
    // the mapping too.
    repo.write(".mailmap", "Mapped Name <mapped@example.com> <test@krel.invalid>\n");
    return {
        repo.commit("subject only\n", {{"a.txt", "1\n"}}),
        repo.commit("subject\n\nbody line\n", {{"a.txt", "2\n"}}),
        repo.commit("trailing blanks\n\n\n  \n", {{"a.txt", "3\n"}}),
        repo.commit("first line\nsecond line\n\nbody\n", {{"a.txt", "4\n"}}),
    };
}

} // namespace revisionheaderloader

using namespace revisionheaderloader;

TEST(RevisionHeaderLoader, MatchesGitInTheRepositoryAndInALinkedWorktree)
{
    TestRepo repo;
    const auto shas = makeHeaderHistory(repo);
    TempDir worktreeParent;
    const std::string worktreePath = worktreeParent.file("wt");
    repo.addWorktree(worktreePath, "wt-branch");

    const auto worktreeModule = GitModule::locate(qs(worktreePath));
    ASSERT_TRUE(worktreeModule);
    // Makes sure that the second module really is a linked worktree; otherwise the loop below
    // would test the same case twice.
    ASSERT_NE(worktreeModule->gitDirectory(), worktreeModule->mainGitDirectory());
    for (const auto& module : {moduleOf(repo), worktreeModule}) {
        SCOPED_TRACE(module->path().toStdString());
        std::vector<Sha> ids;
        for (const auto& sha : shas)
            ids.push_back(shaOf(repo, sha));
        const auto revisions = git::log::loadRevisions(ids, *module);
        ASSERT_TRUE(revisions.ok()) << revisions.error().description().toStdString();
        ASSERT_EQ(revisions.value().size(), shas.size());
        const auto expected = gitHeaderLines(repo, shas);
        for (size_t i = 0; i < shas.size(); ++i) {
            const auto& revision = *revisions.value()[i];
            EXPECT_EQ(revision.sha().hexString().toStdString(), shas[i]);
            EXPECT_EQ(loadedHeaderLine(revision.header()), expected[i]);
            // git's output can hold line breaks even where there is no body, so only a character
            // other than a blank or line break counts as one.
            const std::string body = repo.git({"show", "-s", "--format=%b", shas[i]});
            const bool gitHasBody = body.find_first_not_of(" \n") != std::string::npos;
            EXPECT_EQ(revision.header().hasBody, gitHasBody) << shas[i];
        }
    }
}

// A git directory that merely sits in a folder named "worktrees" is a repository of its own.
TEST(RevisionHeaderLoader, GitDirectoryInAFolderNamedWorktreesIsNoLinkedWorktree)
{
    isolateGitEnvironment();
    TempDir dir;
    const std::string gitDir = dir.file("worktrees/repo.git");
    // Writing a file creates the "worktrees" folder before git init is asked to place the git
    // directory in it.
    writeFile(dir.file("worktrees/.keep"), "");
    ASSERT_EQ(runProgram({"git", "init", "-q", "-b", "main", "--separate-git-dir=" + gitDir, dir.file("work")},
                         dir.path()).exitCode, 0);
    TestRepo repo = TestRepo::at(dir.file("work"));
    const std::string sha = repo.commit("in a worktrees folder\n", {{"f.txt", "x\n"}});
    const auto headers = git::log::loadRevisionHeaders(*moduleOf(repo), {shaOf(repo, sha)});
    ASSERT_TRUE(headers.ok()) << headers.error().description().toStdString();
    EXPECT_EQ(headers.value().at(0).message, "in a worktrees folder");
}

TEST(RevisionHeaderLoader, UnknownIdFailsWholeAndAnEmptyListIsEmpty)
{
    TestRepo repo;
    const std::string sha = repo.commit("one\n", {{"f.txt", "x\n"}});
    const auto module = moduleOf(repo);
    // The second id is well formed but names no object. One such id fails the whole call, although
    // the first could be loaded.
    const auto failed = git::log::loadRevisions({shaOf(repo, sha), *Sha::fromString(QString(40, u'e'))}, *module);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().description().isEmpty());
    const auto empty = git::log::loadRevisions({}, *module);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().empty());
}
