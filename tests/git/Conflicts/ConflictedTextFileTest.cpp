/*
 * Creates real conflicts by merge, cherry-pick and stash pop, loads the conflicted file into a
 * model, picks sides in it and compares the resulting bytes with those of git merge-file. A table
 * of base, local and remote versions drives the comparison in three conflict styles. Further tests
 * go on to resolve, which writes the file and stages it, and cover very long files, files edited
 * by hand and text the file's encoding cannot hold.
 */
#include "git/Support/ConflictFixture.h"
#include "Git/Conflicts/ConflictedTextFile.h"
#include "Git/Conflicts/MergeConflictView.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

ChangedFile conflictedEntry(const std::string& path) { return statusEntry(path, Status::unmerged, Status::unmerged); }

std::string sourceName(ConflictSource source)
{
    return source == ConflictSource::merge ? "merge" : source == ConflictSource::cherryPick ? "cherry-pick" : "stash pop";
}

// Numbers the lines from 1: lines("b", 3) gives "b1\nb2\nb3\n". The prefix and the ending are
// repeated as given, which is how the CRLF cases get their base.
std::string lines(const std::string& prefix, int count, const char* end = "\n")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + end;
    return text;
}

// The name is also the key for versionCase and for the cached answers in expectedMerge, so it must
// be unique in the table.
struct VersionsCase {
    const char* name;
    ConflictVersions versions;
};

// The table is built once and lives until the program ends, so pointers and references to its
// cases stay valid.
const std::vector<VersionsCase>& versionCases()
{
    static const std::vector<VersionsCase> cases{
        // Two changes three lines apart become one conflict.
        {"joined", {lines("b", 8), "b1\nL2\nb3\nb4\nL5\nb6\nb7\nb8\n", "b1\nR2\nb3\nb4\nR5\nb6\nb7\nb8\n"}},
        {"first and last line, automatic change between",
         {lines("b", 9), "L1\nb2\nb3\nb4\nb5\nb6\nb7\nb8\nL9\n", "R1\nb2\nb3\nb4\nA5\nb6\nb7\nb8\nR9\n"}},
        {"no final newline on one side", {"a\nb\nc\n", "a\nb\nL", "a\nb\nR\n"}},
        {"no final newline on the other side", {"a\nb\nc\n", "a\nb\nL\n", "a\nb\nR"}},
        {"no final newline on both sides", {"a\nb\nc", "a\nb\nL", "a\nb\nR"}},
        {"no final newline, conflict inside", {"a\nb\nc", "a\nL\nc", "a\nR\nc"}},
        {"crlf", {lines("b", 5, "\r\n"), "b1\r\nL\r\nb3\r\nb4\r\nb5\r\n", "b1\r\nR\r\nb3\r\nb4\r\nA\r\n"}},
        {"crlf on one side only", {lines("b", 5), "b1\r\nL\r\nb3\r\nb4\r\nb5\r\n", "b1\nR\nb3\nb4\nb5\n"}},
        // In the three-way styles the base's line also stands in one side's section, where git's
        // diff may align it instead.
        {"base line kept after one side's line", {"a\nb\nc\n", "a\nb\nL\nc\n", "a\nR\nc\n"}},
        {"latin-1", {"caf\xe9\nb\nc\n", "caf\xe9\nL\xe9\nc\n", "caf\xe9\nR\xe8\nc\n"}},
        {"add/add", {std::nullopt, "same\nL1\nL2\nend\n", "same\nR1\nend\n"}},
        {"one side deletes the block", {"a\nb\nc\nd\ne\n", "a\ne\n", "a\nB\nc\nD\ne\n"}},
        {"deleted block at the end", {"a\nb\nc\n", "a\n", "a\nB\nC\n"}},
    };
    return cases;
}

// The name must be in the table, as the search result is dereferenced directly.
const VersionsCase& versionCase(const std::string& name)
{
    return *std::find_if(versionCases().begin(), versionCases().end(),
                         [&](const VersionsCase& v) { return v.name == name; });
}

} // namespace

namespace {

// Every chunk is equally tall in the three panes.
void expectAlignedPanes(const std::shared_ptr<MergeConflict>& model)
{
    const MergeConflictView local(model, MergeConflictPart::local, true);
    const MergeConflictView remote(model, MergeConflictPart::remote, true);
    const MergeConflictView merged(model, MergeConflictPart::merged, true);
    // rowEnd is compared at every index, so a chunk that is too short in one pane shows up at its
    // own position even if a later one makes up for it.
    for (qsizetype i = 0; i < model->chunks.size(); ++i) {
        EXPECT_EQ(local.chunks()[i].rowEnd, merged.chunks()[i].rowEnd);
        EXPECT_EQ(remote.chunks()[i].rowEnd, merged.chunks()[i].rowEnd);
    }
}

// What git merge-file makes of a case's versions, asked once for all the ways the conflict comes
// about: the stages are those versions whichever way it came.
const std::string& expectedMerge(const VersionsCase& c, SideChoice choice, const std::string& style)
{
    // Keyed by everything the answer depends on. The conflict source is left out, so the merge,
    // cherry-pick and stash pop tests can share entries when they run in one process. Map entries
    // do not move on insertion, so the returned reference stays good.
    static std::map<std::tuple<std::string, SideChoice, std::string>, std::string> answers;
    const auto key = std::make_tuple(std::string(c.name), choice, style);
    auto found = answers.find(key);
    if (found == answers.end())
        found = answers.emplace(key, mergeFileOf(c.versions, choice, style)).first;
    return found->second;
}

// All local, all remote, local then remote, in each conflict style, against git merge-file. Each
// case is a file of its own, all left conflicted by one run of git.
void expectSideChoicesAsGitMergeFile(ConflictSource source)
{
    std::vector<ConflictedPath> files;
    // Runs parallel to files. A skipped case shifts the later ones, so an index into files cannot
    // be used on versionCases.
    std::vector<const VersionsCase*> caseOfFile;
    for (const auto& c : versionCases()) {
        if (source == ConflictSource::stashPop && !c.versions.base)
            continue; // a stash pop cannot conflict on a file that both sides added
        files.push_back({"f" + std::to_string(files.size()), c.versions});
        caseOfFile.push_back(&c);
    }
    TestRepo repo;
    makeConflicts(repo, source, files);
    const auto module = moduleOf(repo);
    // checkout --conflict writes the files anew from the index stages with markers in the given
    // style. Nothing in this loop resolves a file, so the stages are still there for the next
    // style.
    for (const char* style : {"merge", "diff3", "zdiff3"}) {
        std::vector<std::string> checkout{"checkout", std::string("--conflict=") + style, "--"};
        for (const auto& file : files)
            checkout.push_back(file.path);
        repo.git(checkout);
        for (size_t i = 0; i < files.size(); ++i) {
            const VersionsCase& c = *caseOfFile[i];
            SCOPED_TRACE(sourceName(source) + ", " + c.name + ", " + style);
            const auto loaded = ConflictedTextFile::load(*module, conflictedEntry(files[i].path));
            ASSERT_TRUE(loaded.ok()) << describe(loaded);
            const auto& model = loaded.value().mergeConflict;
            expectAlignedPanes(model);
            // All three choices are made in turn on the same model, so each must fully replace the
            // one before and leave the panes aligned again.
            for (const auto choice : {SideChoice::ours, SideChoice::theirs, SideChoice::unionOfBoth}) {
                SCOPED_TRACE(int(choice));
                chooseInEveryConflict(*model, choice);
                expectAlignedPanes(model);
                // mergedBytes only produces the result; the file in the worktree keeps its
                // markers.
                const auto bytes = loaded.value().mergedBytes();
                ASSERT_TRUE(bytes.ok()) << describe(bytes);
                EXPECT_EQ(bytes.value().toStdString(), expectedMerge(c, choice, style));
            }
        }
    }
}

} // namespace

TEST(ConflictedTextFile, SideChoicesAfterAMergeGiveWhatGitMergeFileGives)
{
    expectSideChoicesAsGitMergeFile(ConflictSource::merge);
}

TEST(ConflictedTextFile, SideChoicesAfterACherryPickGiveWhatGitMergeFileGives)
{
    expectSideChoicesAsGitMergeFile(ConflictSource::cherryPick);
}

TEST(ConflictedTextFile, SideChoicesAfterAStashPopGiveWhatGitMergeFileGives)
{
    expectSideChoicesAsGitMergeFile(ConflictSource::stashPop);
}

TEST(ConflictedTextFile, ResolvedFileIsGitsOutputKeepsItsModeAndIsStaged)
{
    // These cases are the ones where a careless text round trip would show: line endings, bytes
    // that are not UTF-8, and a last line without a newline.
    for (const char* name : {"crlf", "latin-1", "no final newline on one side"}) {
        SCOPED_TRACE(name);
        const auto& c = versionCase(name);
        TestRepo repo;
        makeConflict(repo, ConflictSource::merge, c.versions, "f", true);
        const auto module = moduleOf(repo);
        const auto loaded = ConflictedTextFile::load(*module, conflictedEntry("f"));
        ASSERT_TRUE(loaded.ok()) << describe(loaded);
        chooseInEveryConflict(*loaded.value().mergeConflict, SideChoice::unionOfBoth);
        // Asked before resolve, because afterwards the index has no unmerged entries left for this
        // file.
        const std::string expected = mergeFileOfStages(repo, "f", SideChoice::unionOfBoth);

        const auto resolved = loaded.value().resolve(*module, conflictedEntry("f"));
        ASSERT_TRUE(resolved.ok()) << describe(resolved);
        EXPECT_EQ(fileContents(repo.file("f")), expected);
        EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
        // ls-files -s starts with the six-digit mode; 100755 is an executable file.
        EXPECT_EQ(repo.git({"ls-files", "-s", "f"}).substr(0, 6), "100755");
        // The staged blob must match the worktree file byte for byte, so staging may not change
        // line endings either.
        EXPECT_EQ(repo.git({"show", ":f"}), fileContents(repo.file("f")));
    }
}

TEST(ConflictedTextFile, LongFileIsReadWholeAndResolvedByHandIsWrittenAsItIs)
{
    // More lines than git's "entire file" context of 100,000 would keep, with a conflict at the
    // first line and a change git merged by itself at the end.
    const std::string base = lines("line ", 230000);
    std::string local = base, remote = base;
    local.replace(0, 7, "LOCAL1\n");
    remote.replace(0, 7, "REMOT1\n");
    remote += "automatic\n";
    TestRepo repo;
    makeConflict(repo, ConflictSource::merge, {base, local, remote});
    const auto module = moduleOf(repo);

    const auto loaded = ConflictedTextFile::load(*module, conflictedEntry("f"));
    ASSERT_TRUE(loaded.ok()) << describe(loaded);
    chooseInEveryConflict(*loaded.value().mergeConflict, SideChoice::ours);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of megabytes each.
    EXPECT_TRUE(loaded.value().mergedBytes().value().toStdString() == mergeFileOfStages(repo, "f", SideChoice::ours));

    // Markers taken out by hand, keeping the local line and git's change at the end.
    const std::string byHand = local + "automatic\n";
    writeFile(repo.file("f"), byHand);
    // Loaded again because the first model was built from the file with its markers. No side is
    // chosen this time: without conflicts left, resolve has to write the text unchanged.
    const auto reloaded = ConflictedTextFile::load(*module, conflictedEntry("f"));
    ASSERT_TRUE(reloaded.ok()) << describe(reloaded);
    const auto resolved = reloaded.value().resolve(*module, conflictedEntry("f"));
    ASSERT_TRUE(resolved.ok()) << describe(resolved);
    EXPECT_TRUE(fileContents(repo.file("f")) == byHand);
    EXPECT_EQ(repo.git({"ls-files", "-u"}), "");
}

TEST(ConflictedTextFile, TypedCharacterLatin1CannotHoldIsRefused)
{
    const auto& c = versionCase("latin-1");
    TestRepo repo;
    makeConflict(repo, ConflictSource::merge, c.versions);
    const auto module = moduleOf(repo);
    const auto loaded = ConflictedTextFile::load(*module, conflictedEntry("f"));
    ASSERT_TRUE(loaded.ok()) << describe(loaded);
    // Guards the premise of the test: as UTF-8 the typed character could be stored and nothing
    // would be refused.
    ASSERT_EQ(loaded.value().encoding, ConflictedTextFile::Encoding::latin1);
    chooseInEveryConflict(*loaded.value().mergeConflict, SideChoice::ours);
    // The three bytes are the euro sign, U+20AC, while Latin-1 ends at U+00FF. A side is chosen
    // first so that the conflict has result lines.
    loaded.value().mergeConflict->chunks.first()->resultLines.first()->customString = QString::fromUtf8("\xe2\x82\xac\n");

    const std::string before = fileContents(repo.file("f"));
    const auto resolved = loaded.value().resolve(*module, conflictedEntry("f"));
    EXPECT_FALSE(resolved.ok());
    // A refusal must come before anything is written: the file keeps its markers and the index its
    // unmerged entries.
    EXPECT_EQ(fileContents(repo.file("f")), before);
    EXPECT_NE(repo.git({"ls-files", "-u"}), "");
}
