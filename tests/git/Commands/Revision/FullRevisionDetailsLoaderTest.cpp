/*
 * Loads the full details of a commit, a range and the working directory and checks the changed
 * files against "git diff --name-status -M". Both sides are brought into the same form, sorted
 * lines of a letter and tab-separated paths, by loadedChangeLines and gitNameStatusLines. Two
 * tests share one repository that is built on first use, the working directory test makes its own.
 * The returned subclass and the ids it names are checked too.
 */
#include "Git/Commands/Revision/FetchFullRevisionDetails.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace krel;

using namespace krel::test;

namespace fullrevisiondetailsloader {

// Maps to the letters git prints; types without a case of their own fall back to M.
char detailsChangeLetter(ChangedFile::ChangeType type)
{
    using T = ChangedFile::ChangeType;
    switch (type) {
    case T::added: return 'A';
    case T::deleted: return 'D';
    case T::renamed: return 'R';
    case T::copied: return 'C';
    case T::typeChanged: return 'T';
    default: return 'M';
    }
}

// A rename gives "R", old path and new path, the same layout git uses. Sorting removes differences
// in order between the two sources.
std::vector<std::string> loadedChangeLines(const std::vector<ChangedFile>& files)
{
    std::vector<std::string> lines;
    for (const auto& file : files)
        lines.push_back(std::string(1, detailsChangeLetter(file.changeType())) + "\t" +
                        (file.oldPath() ? file.oldPath()->toStdString() + "\t" : "") + file.path().toStdString());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// `git diff --name-status -M` with the similarity score dropped.
std::vector<std::string> gitNameStatusLines(TestRepo& repo, std::vector<std::string> revisions)
{
    // -M asks for rename detection whatever the configuration says, as the loaded details report
    // renames too.
    std::vector<std::string> args{"diff", "--name-status", "-M"};
    args.insert(args.end(), revisions.begin(), revisions.end());
    std::vector<std::string> lines;
    for (auto line : splitLines(repo.git(args))) {
        const auto tab = line.find('\t');
        // Git prints "R100" for an exact rename; keeping the first letter and everything from the
        // first tab on turns it into plain "R".
        lines.push_back(line.substr(0, 1) + line.substr(tab));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct DetailsLoaderRepo {
    TestRepo repo;
    std::string base, side, merge, head;
};

// The static is initialised once and handed out by reference to each caller, so a test that
// changed this repository would affect the others.
DetailsLoaderRepo& detailsLoaderRepo()
{
    static const std::unique_ptr<DetailsLoaderRepo> f = [] {
        auto f = std::make_unique<DetailsLoaderRepo>();
        auto& repo = f->repo;
        f->base = repo.commit("base\n", {{"a.txt", "a\n"}, {"move.txt", "content that moves along\n"},
                                         {"gone.txt", "g\n"}});
        // The branch starts at base before main moves on, so the histories diverge and the later
        // merge has two real parents.
        repo.branch("side");
        repo.remove("gone.txt");
        repo.remove("move.txt");
        // The text of move.txt reappears unchanged under dir/moved.txt, which makes the pair a
        // rename.
        repo.commit("main work\n", {{"a.txt", "a2\n"}, {"dir/moved.txt", "content that moves along\n"}});
        repo.checkout("side");
        // a.txt is written with its base content, so side.txt is the only change on this branch.
        f->side = repo.commit("side work\n", {{"side.txt", "s\n"}, {"a.txt", "a\n"}});
        repo.checkout("main");
        f->merge = repo.merge({"side"}, "merge side");
        f->head = repo.commit("after\n", {{"b.txt", "b\n"}});
        return f;
    }();
    return *f;
}

} // namespace fullrevisiondetailsloader

using namespace fullrevisiondetailsloader;

TEST(FullRevisionDetailsLoader, MergeRangeAndSwapMatchGit)
{
    auto& f = detailsLoaderRepo();
    const auto module = moduleOf(f.repo);

    const auto merge = git::revisions::fullDetailsOf(*module, RevisionDiffTarget::Revision(shaOf(f.repo, f.merge)), {},
                                                nullptr);
    ASSERT_TRUE(merge.ok()) << merge.error().description().toStdString();
    // typeid compares the exact type, so a subclass such as the one for ranges would fail here,
    // which a dynamic_cast to the base would let through.
    EXPECT_EQ(typeid(*merge.value()), typeid(FullRevisionDetails));
    // A merge is compared with its first parent, the tip of main: what it brought in is side.txt.
    EXPECT_EQ(loadedChangeLines(merge.value()->changedFiles()), gitNameStatusLines(f.repo, {f.merge + "^1", f.merge}));

    // The same two commits in both directions. The swapped run must report the reverse, for
    // example b.txt as deleted instead of added.
    for (const auto& [dst, src] : {std::pair(f.head, f.base), std::pair(f.base, f.head)}) {
        SCOPED_TRACE(src + ".." + dst);
        const auto range = git::revisions::fullDetailsOf(
            *module, RevisionDiffTarget::Range(shaOf(f.repo, dst), shaOf(f.repo, src)), {}, nullptr);
        ASSERT_TRUE(range.ok()) << range.error().description().toStdString();
        const auto* details = dynamic_cast<const FullRevisionDetailsRange*>(range.value().get());
        ASSERT_TRUE(details);
        EXPECT_EQ(details->revisionDetails()->sha(), shaOf(f.repo, dst));
        EXPECT_EQ(details->srcRevisionDetails()->sha(), shaOf(f.repo, src));
        // Range takes the destination first, while git diff wants the source first, hence the
        // turned order.
        EXPECT_EQ(loadedChangeLines(details->changedFiles()), gitNameStatusLines(f.repo, {src, dst}));
    }
}

TEST(FullRevisionDetailsLoader, WorkingTreeAgainstACommitMatchesGit)
{
    TestRepo repo;
    const std::string first = repo.commit("one\n", {{"a.txt", "a\n"}, {"b.txt", "b\n"}});
    repo.commit("two\n", {{"a.txt", "a2\n"}});
    repo.write("b.txt", "changed, not committed\n");
    // Deleted on disk without a commit. Against the first commit that is one deletion, and the
    // version in the second commit plays no part.
    repo.remove("a.txt");
    const auto module = moduleOf(repo);
    const auto result = git::revisions::fullDetailsOf(*module, RevisionDiffTarget::WorkingDirectory(shaOf(repo, first)), {},
                                                 nullptr);
    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    ASSERT_TRUE(dynamic_cast<const FullRevisionDetailsWorkingDirectory*>(result.value().get()));
    // The details are those of the commit compared against, not of HEAD.
    EXPECT_EQ(result.value()->revisionDetails()->sha(), shaOf(repo, first));
    EXPECT_EQ(loadedChangeLines(result.value()->changedFiles()), gitNameStatusLines(repo, {first}));
}

TEST(FullRevisionDetailsLoader, FailuresComeFromTheFirstFailingQuery)
{
    auto& f = detailsLoaderRepo();
    const auto module = moduleOf(f.repo);
    // A well-formed id that no commit here has, so the id parses and the query for it is what
    // fails.
    const Sha unknown = *Sha::fromString(QString(40, u'd'));
    const auto missingSource =
        git::revisions::fullDetailsOf(*module, RevisionDiffTarget::Range(shaOf(f.repo, f.head), unknown), {}, nullptr);
    ASSERT_FALSE(missingSource.ok());
    EXPECT_FALSE(missingSource.error().description().isEmpty());

    // A target of several revisions is refused with a fixed text, even when the list holds just
    // one valid commit.
    const auto several = git::revisions::fullDetailsOf(
        *module, RevisionDiffTarget::MultipleRevisions(shaOf(f.repo, f.head), {shaOf(f.repo, f.head)}), {}, nullptr);
    ASSERT_FALSE(several.ok());
    EXPECT_EQ(several.error().text, "Unknown revision diff target");
}
