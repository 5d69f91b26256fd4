/*
 * Checks how pairs of index and working directory status become ChangedFile records. The first two
 * tests produce the states with real git commands and compare the records with a table; the later
 * ones call the mapping, parsing, ordering and equality functions directly. A file changed in both
 * places yields two records, one staged and one not, whereas a conflict yields a single unmerged
 * record. The last test derives from such records whether a repository counts as dirty.
 */
#include "Git/Status/ChangedFile.h"
#include "Git/Status/RepositoryStatus.h"
#include "support/LogCapture.h"
#include "git/Support/StatusRecords.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace krel;

using krel::test::LogCapture;
using krel::test::TestRepo;
using Status = ChangedFile::Status;
using Change = ChangedFile::ChangeType;

namespace {

// One row of an expected table. The two titles belong to the status in the index and the status in
// the working directory, in that order.
struct ExpectedFile {
    const char* path;
    Change type;
    bool staged;
    bool isNew;
    const char* indexTitle;
    const char* workDirTitle;
};

// Sorts the records with comparePaths, so the tables can be written in the application's own order
// whatever order git reports.
void expectTable(std::vector<ChangedFile> files, const std::vector<ExpectedFile>& expected)
{
    std::sort(files.begin(), files.end(),
              [](const ChangedFile& a, const ChangedFile& b) { return ChangedFile::comparePaths(a, b) < 0; });
    // A different length ends this helper here, before the loop could read past the end of the
    // shorter list.
    ASSERT_EQ(files.size(), expected.size());
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(files[i].path(), expected[i].path);
        EXPECT_EQ(files[i].changeType(), expected[i].type);
        EXPECT_EQ(files[i].staged(), expected[i].staged);
        EXPECT_EQ(files[i].isNew(), expected[i].isNew);
        EXPECT_EQ(ChangedFile::title(files[i].status()), expected[i].indexTitle);
        EXPECT_EQ(ChangedFile::title(files[i].workingDirectoryStatus()), expected[i].workDirTitle);
    }
}

} // namespace

TEST(ChangedFile, EditsRenamesTypeChangesUntrackedAndIgnoredFromRealStatus)
{
    TestRepo repo;
    repo.commit("base", {{"both", "1\n"}, {"gone", "g\n"}, {"link", "l\n"}, {"old", "same content\nfor rename\n"},
                         {"staged", "s\n"}, {"unstaged", "u\n"}, {"Zeta", "z\n"}, {".gitignore", "*.log\n"}});
    // Version 2 goes into the index and version 3 stays in the working directory, so the file
    // differs from HEAD and from the index and appears twice.
    repo.write("both", "2\n");
    repo.git({"add", "both"});
    repo.write("both", "3\n");
    repo.git({"rm", "-q", "gone"});
    // The regular file is taken out of the working directory and the index, then a symbolic link
    // of the same name is added. Compared with HEAD the path still exists but has another type,
    // which git reports as a type change and not as a modification.
    repo.remove("link");
    repo.git({"-c", "core.symlinks=true", "rm", "-q", "--cached", "link"});
    ASSERT_EQ(::symlink("staged", repo.file("link").c_str()), 0);
    repo.git({"add", "link"});
    // The content is unchanged, so git recognises the rename from old to new.
    repo.git({"mv", "old", "new"});
    repo.write("staged", "s2\n");
    repo.git({"add", "staged"});
    repo.write("unstaged", "u2\n");
    repo.write("added", "a\n");
    repo.git({"add", "added"});
    repo.write("fresh", "f\n");
    // Matches the *.log pattern committed in .gitignore, so it is reported as ignored and not as
    // untracked.
    repo.write("debug.log", "x\n");
    repo.write("Zeta", "z2\n");

    // Untracked and ignored files carry the same status on both sides and count as new but not
    // staged.
    expectTable(krel::test::statusRecords(repo), {
        {"Zeta", Change::modified, false, false, "none", "modified"}, // uppercase sorts first
        {"added", Change::added, true, true, "added", "none"},
        {"both", Change::modified, false, false, "none", "modified"}, // unstaged part first
        {"both", Change::modified, true, false, "modified", "none"},
        {"debug.log", Change::ignored, false, true, "ignored", "ignored"},
        {"fresh", Change::added, false, true, "untracked", "untracked"},
        {"gone", Change::deleted, true, false, "deleted", "none"},
        {"link", Change::typeChanged, true, false, "changed", "none"},
        {"new", Change::renamed, true, true, "renamed", "none"},
        {"staged", Change::modified, true, false, "modified", "none"},
        {"unstaged", Change::modified, false, false, "none", "modified"},
    });
}

// The names give the expected state, our side first: du is deleted by us and changed by them, ud
// the reverse, aa is added by both and uu changed by both.
TEST(ChangedFile, EveryConflictKindFromARealMerge)
{
    TestRepo repo;
    // The text of dd is several lines long so that git detects its renames. Each branch renames it
    // differently, which leaves three conflicting paths: dd, dd-ours and dd-theirs.
    repo.commit("base", {{"uu", "base\n"}, {"dd", "shared content\nthat is long enough\nto rename\n"},
                         {"du", "du\n"}, {"ud", "ud\n"}});
    repo.branch("other");
    repo.checkout("other");
    repo.write("uu", "theirs\n");
    repo.write("aa", "aa theirs\n");
    repo.git({"mv", "dd", "dd-theirs"});
    repo.write("du", "du changed\n");
    repo.git({"rm", "-q", "ud"});
    repo.commit("other");
    repo.checkout("main");
    repo.write("uu", "ours\n");
    repo.write("aa", "aa ours\n");
    repo.git({"mv", "dd", "dd-ours"});
    repo.git({"rm", "-q", "du"});
    repo.write("ud", "ud changed\n");
    repo.commit("ours");
    // The merge has to stop with conflicts; a zero exit code would mean there is nothing to test.
    EXPECT_NE(repo.tryGit({"merge", "other"}).exitCode, 0);

    const auto files = krel::test::statusRecords(repo);
    // For dd-ours git reports "added by us", and the side it marks as unmerged gets the title
    // "modified". That is why dd-ours reads added, modified and dd-theirs the other way round.
    expectTable(files, {
        {"aa", Change::unmerged, false, false, "added", "added"},
        {"dd", Change::unmerged, false, false, "deleted", "deleted"},
        {"dd-ours", Change::unmerged, false, false, "added", "modified"},
        {"dd-theirs", Change::unmerged, false, false, "modified", "added"},
        {"du", Change::unmerged, false, false, "deleted", "modified"},
        {"ud", Change::unmerged, false, false, "modified", "deleted"},
        {"uu", Change::unmerged, false, false, "modified", "modified"},
    });
    for (const auto& file : files)
        EXPECT_EQ(ChangedFile::iconName(file.changeType()), "StatusEditIcon");
}

TEST(ChangedFile, UnexpectedPairsLogAndNameParsing)
{
    struct Case {
        Status index, workDir;
        Change type;
        QStringList logs;
    };
    // The working directory side is looked at first: an unknown status there is logged before one
    // in the index. If it gives no type, the index decides, as in modified with untracked. In
    // deleted with added, the working directory's added wins.
    const Case cases[] = {
        {Status::none, Status::none, Change::unknown, {}},
        {Status::ignored, Status::none, Change::unknown, {"unknown staged case ignored"}},
        {Status::modified, Status::untracked, Change::modified, {"unknown unstaged case untracked"}},
        {Status::untracked, Status::ignored, Change::unknown,
         {"unknown unstaged case ignored", "unknown staged case untracked"}},
        {Status::added, Status::added, Change::unmerged, {}},
        {Status::deleted, Status::added, Change::added, {}},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps messages of earlier cases out of the comparison.
        LogCapture log(krel::LogLevel::Error);
        EXPECT_EQ(ChangedFile::newChangeType(c.index, c.workDir), c.type);
        EXPECT_EQ(log.messages(), c.logs);
    }

    LogCapture log(krel::LogLevel::Error);
    // The digits are git's similarity score and do not affect the status.
    EXPECT_EQ(ChangedFile::parseStatus("R087"), Status::renamed);
    EXPECT_EQ(ChangedFile::parseStatus("C100"), Status::copied);
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_EQ(ChangedFile::parseStatus("X"), Status::unknown);
    // An empty text must not be read at its first character; it counts as unknown and is logged
    // like any other unknown letter.
    EXPECT_EQ(ChangedFile::parseStatus(""), Status::unknown);
    EXPECT_EQ(log.messages(), QStringList({"Unknown changed file status: X", "Unknown changed file status: "}));
    EXPECT_EQ(ChangedFile::changeTypeFromLetter("X"), Change::unknown);
    // 8 is a valid raw value that means unknown, while 9 lies past the end and gives no value at
    // all.
    EXPECT_EQ(ChangedFile::changeTypeFromRaw(8), Change::unknown);
    EXPECT_FALSE(ChangedFile::changeTypeFromRaw(9));
    // The theme draws type changes with the edit image and unknown entries with the type-change one.
    EXPECT_EQ(ChangedFile::iconName(Change::typeChanged), "StatusEditIcon");
    EXPECT_EQ(ChangedFile::iconName(Status::unknown), "StatusTypeChangeIcon");
}

TEST(ChangedFile, OrderIsCodePointOrderAndIdentityIgnoresStatus)
{
    auto file = [](QString path) { return ChangedFile(std::nullopt, path, Status::modified, Status::none, false); };
    // "10" before "2", and an astral character after one just below the surrogate range in UTF-16.
    EXPECT_LT(ChangedFile::comparePaths(file("a10"), file("a2")), 0);
    // The first string is U+FF61, a single UTF-16 unit; the second is U+1F600, whose first unit is
    // 0xD83D. Comparing units would put the second first, as 0xD83D < 0xFF61, but by code point
    // 0xFF61 < 0x1F600.
    EXPECT_LT(ChangedFile::comparePaths(file(QString::fromUtf8("\xef\xbd\xa1")), file(QString::fromUtf8("\xf0\x9f\x98\x80"))),
              0);
    EXPECT_EQ(ChangedFile::comparePaths(file("x"), file("x")), 0);

    const ChangedFile a(std::nullopt, "p", Status::modified, Status::none, false);
    const ChangedFile b(std::nullopt, "p", Status::none, Status::modified, false);
    EXPECT_EQ(a, b);
    // Equal objects must have equal hashes, or lookups in a QSet or QHash would miss them. Since
    // equality ignores the status, the hash has to ignore it too.
    EXPECT_EQ(qHash(a), qHash(b));
    // The last argument is part of the identity, so the same path with "HEAD" is a different
    // entry.
    EXPECT_NE(a, ChangedFile(std::nullopt, "p", Status::modified, Status::none, false, QString("HEAD")));
}

TEST(RepositoryStatus, DirtyOnlyForTrackedChangesOutsideSubmodules)
{
    // Wraps the files in a status whose other fields play no part in these checks.
    auto status = [](std::vector<ChangedFile> files) { return RepositoryStatus{{}, std::move(files), 0}; };
    const ChangedFile untracked(std::nullopt, "u", Status::untracked, Status::untracked, false);
    const ChangedFile ignored(std::nullopt, "i", Status::ignored, Status::ignored, false);
    const ChangedFile staged(std::nullopt, "s", Status::modified, Status::none, false);
    const ChangedFile submodule(std::nullopt, "m", Status::none, Status::modified, true);
    EXPECT_FALSE(status({untracked, ignored}).workingDirectoryIsDirty());
    EXPECT_FALSE(status({submodule}).workingDirectoryIsDirty());
    // One tracked change is enough, even next to an untracked file.
    EXPECT_TRUE(status({untracked, staged}).workingDirectoryIsDirty());
}
