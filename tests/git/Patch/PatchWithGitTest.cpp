/*
 * Checks the patch parser and the exporter against real git: a diff that git prints has to survive
 * parsing, exporting and git's own apply. Each test builds a repository, lets git write a diff
 * with distinctive path prefixes, parses it, and feeds the export of one file at a time to git
 * apply on an index. One test replays whole commits in a scratch index and compares tree ids; the
 * other applies random parts of a diff and compares the staged text, mode and lines. Both rely on
 * the index being set to a known tree before patches go in.
 */
#include "Git/Patch/PatchParser.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "git/Support/LineSelection.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using krel::test::LineSelection;
using krel::test::TestRepo;

namespace {

// The git commands below spell these prefixes out as literals, so a change here has to be made
// there too, or the parser looks for prefixes the diff does not have.
const QString srcPrefix = QStringLiteral("krelSrcPrefix/");
const QString dstPrefix = QStringLiteral("krelDstPrefix/");

// Every line ends in a newline, the last one included, so chopped(1) makes a file without a final
// newline: numbered("n", 1, 5).chopped(1) ends in "n 5".
QString numbered(const char* word, int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("%1 %2\n").arg(QLatin1String(word)).arg(i);
    return text;
}

void write(TestRepo& repo, const std::string& path, const QString& text) { repo.write(path, text.toStdString()); }

void setExecutable(TestRepo& repo, const std::string& path, bool executable)
{
    using std::filesystem::perms;
    std::filesystem::permissions(repo.file(path), perms::owner_exec | perms::group_exec | perms::others_exec,
                                 executable ? std::filesystem::perm_options::add
                                            : std::filesystem::perm_options::remove);
}

// A failed parse is recorded but does not stop the test. The empty patch returned in its place
// spares callers a null pointer, and their own checks on the number of diffs then fail.
PatchPtr parse(const std::string& text, const QString& src, const QString& dst)
{
    const auto result = PatchParser().parse(QString::fromStdString(text), src, dst);
    EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
    return result.ok() ? result.value() : std::make_shared<Patch>();
}

// A history whose commits hold the shapes a diff can take short of binary files and pure renames:
// several hunks and blocks, missing newlines coming and going, a mode change, a rename with
// edits, new and deleted files, a one-line file, CRLF lines and names git quotes.
TestRepo historyFixture()
{
    TestRepo repo;
    write(repo, "text.txt", numbered("line", 1, 40));
    write(repo, "noeol.txt", numbered("n", 1, 5).chopped(1));
    write(repo, "tail.txt", "t1\nt2\n");
    write(repo, "old.txt", numbered("old", 1, 20));
    write(repo, "one.txt", "x\n");
    write(repo, "script.sh", "#!/bin/sh\necho 1\n");
    write(repo, "space name.txt", "s\n");
    write(repo, "quo\"te.txt", "q\n");
    write(repo, "uni \u00e9.txt", "\u00e9\n");
    write(repo, "crlf.txt", "a\r\nb\r\nc\r\n");
    repo.commit("first");

    QString text = numbered("line", 1, 40);
    text.replace("line 3\n", "line three\n").remove("line 10\n").replace("line 20\n", "line 20\nextra\n");
    text.replace("line 35\nline 36\n", "35\n36\n");
    write(repo, "text.txt", text);
    // The last line changes while the newline stays missing, so both sides of the block lack it.
    write(repo, "noeol.txt", numbered("n", 1, 4) + "last");
    write(repo, "tail.txt", "t1\nt2");
    write(repo, "one.txt", "y\n");
    setExecutable(repo, "script.sh", true);
    repo.git({"mv", "old.txt", "renamed.txt"});
    // One changed line in twenty leaves the files similar enough for --find-renames to report a
    // rename with a hunk instead of a deletion and a new file.
    write(repo, "renamed.txt", numbered("old", 1, 20).replace("old 10\n", "ten\n"));
    write(repo, "new.sh", "#!/bin/sh\necho new\n");
    setExecutable(repo, "new.sh", true);
    repo.remove("space name.txt");
    write(repo, "quo\"te.txt", "q2\n");
    write(repo, "uni \u00e9.txt", "\u00e9\u00e9\n");
    write(repo, "crlf.txt", "a\r\nB\r\nc\r\n");
    repo.commit("second");

    write(repo, "noeol.txt", numbered("n", 1, 4) + "last\nmore\n");
    write(repo, "tail.txt", "t1\nt2\n");
    // replace edits text in place and it still holds the second commit's content, so this diff
    // touches only the first and the last line, the latter losing its newline as well.
    write(repo, "text.txt", text.replace("line 1\n", "first\n").replace("line 40\n", "last"));
    write(repo, "script.sh", "#!/bin/sh\necho 2\n");
    setExecutable(repo, "script.sh", false);
    repo.commit("third");
    return repo;
}

// The text git may print after the second @@ of a hunk header is not compared, since the export
// drops it.
void expectSameHunks(const Diff& a, const Diff& b)
{
    EXPECT_EQ(a.lines, b.lines);
    // On a mismatch this leaves the helper, not the calling test; the loop needs equal sizes
    // because it indexes both lists with one counter.
    ASSERT_EQ(a.chunks.size(), b.chunks.size());
    for (size_t i = 0; i < a.chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.chunks[i].fromStart, b.chunks[i].fromStart);
        EXPECT_EQ(a.chunks[i].fromLength, b.chunks[i].fromLength);
        EXPECT_EQ(a.chunks[i].toStart, b.chunks[i].toStart);
        EXPECT_EQ(a.chunks[i].toLength, b.chunks[i].toLength);
        EXPECT_EQ(a.chunks[i].subChunks, b.chunks[i].subChunks);
    }
}

} // namespace

TEST(PatchWithGit, EveryCommitOfTheLogComesBackFromItsExport)
{
    TestRepo repo = historyFixture();
    const auto shas = repo.lines({"rev-list", "--reverse", "HEAD"});
    ASSERT_EQ(shas.size(), 3u);
    // GIT_INDEX_FILE points the commands that get this map at an index of their own, so the
    // repository's real index is left alone.
    const std::string index = repo.path() + "/scratch-index";
    const std::map<std::string, std::string> scratch{{"GIT_INDEX_FILE", index}};
    std::string parent;
    // The commits come oldest first and form a single line, so the previous round's commit is the
    // parent. The first has none and starts from an empty index.
    for (const auto& sha : shas) {
        SCOPED_TRACE(sha);
        const auto patch = parse(repo.git({"log", "-p", "-1", "--find-renames", "--full-index",
                                           "--src-prefix=krelSrcPrefix/", "--dst-prefix=krelDstPrefix/", sha}),
                                 srcPrefix, dstPrefix);
        EXPECT_FALSE(patch->diffs.empty());
        // Git applies each file's export to the parent and arrives at the commit's tree.
        const std::vector<std::string> readTree = parent.empty() ? std::vector<std::string>{"git", "read-tree", "--empty"}
                                                                 : std::vector<std::string>{"git", "read-tree", parent};
        ASSERT_EQ(krel::test::runProgram(readTree, repo.path(), {}, scratch).exitCode, 0);
        for (const auto& diff : patch->diffs) {
            SCOPED_TRACE(diff->newFilepath.value_or(diff->oldFilepath.value_or("")).toStdString());
            // The exporter writes a/ and b/ whatever prefixes the diff was parsed with, hence the
            // different pair here.
            const auto reparsed = parse(UnifiedDiffExporter::exportString(*diff).toStdString(), "a/", "b/");
            ASSERT_EQ(reparsed->diffs.size(), 1u);
            expectSameHunks(*reparsed->diffs[0], *diff);
            EXPECT_EQ(reparsed->diffs[0]->oldFilepath, diff->oldFilepath);
            // A deleted file's export for the pasteboard has no mode lines to say so.
            if (diff->newFilepath) {
                EXPECT_EQ(reparsed->diffs[0]->newFilepath, diff->newFilepath);
            }

            const auto data = UnifiedDiffExporter::exportData(*diff);
            ASSERT_TRUE(data);
            const auto applied = krel::test::runProgram({"git", "apply", "--cached", "-"}, repo.path(),
                                                        data->toStdString(), scratch);
            EXPECT_EQ(applied.exitCode, 0) << applied.err << data->toStdString();
        }
        // A tree id covers paths, modes and contents, so a rename that left old.txt behind or a
        // lost executable bit would show here even if every apply succeeded.
        const auto tree = krel::test::runProgram({"git", "write-tree"}, repo.path(), {}, scratch);
        EXPECT_EQ(tree.out, repo.revParse(sha + "^{tree}") + "\n");
        parent = sha;
    }
}

TEST(PatchWithGit, RandomLineSelectionsApplyToTheIndexExactly)
{
    TestRepo repo;
    write(repo, "text.txt", numbered("line", 1, 60));
    write(repo, "noeol.txt", numbered("n", 1, 8).chopped(1));
    write(repo, "tail.txt", numbered("t", 1, 6));
    write(repo, "script.sh", numbered("step", 1, 12));
    write(repo, "old.txt", numbered("old", 1, 30));
    repo.commit("base");

    QString text = numbered("line", 1, 60);
    text.replace("line 2\n", "two\n").replace("line 5\nline 6\n", "five\nsix\nsix and a half\n");
    text.remove("line 8\n").replace("line 30\n", "thirty\n").replace("line 58\n", "line 58\nnew 58\n");
    write(repo, "text.txt", text);
    // Both versions lack the final newline and the last line is among the changed ones, so the
    // deleted and the added group each end without one.
    write(repo, "noeol.txt", numbered("n", 1, 6) + "seven\neight");
    write(repo, "tail.txt", numbered("t", 1, 5) + "six");
    write(repo, "script.sh", numbered("step", 1, 12).replace("step 4\n", "four\n").replace("step 9\n", ""));
    setExecutable(repo, "script.sh", true);
    repo.git({"mv", "old.txt", "moved.txt"});
    write(repo, "moved.txt", numbered("old", 1, 30).replace("old 3\n", "three\n").replace("old 25\n", "25\n"));
    write(repo, "new.sh", numbered("fresh", 1, 7));
    setExecutable(repo, "new.sh", true);
    // Staging first lets the diff include the untracked new file and pair the two names of the
    // rename. The reset after it returns the index to HEAD, the state the selections apply to.
    repo.git({"add", "-A"});
    const auto patch = parse(repo.git({"diff", "--cached", "--find-renames", "--full-index",
                                       "--src-prefix=krelSrcPrefix/", "--dst-prefix=krelDstPrefix/"}),
                             srcPrefix, dstPrefix);
    repo.git({"reset", "-q"});
    ASSERT_EQ(patch->diffs.size(), 6u);

    // The fixed seed repeats the same number sequence on each run. All rounds draw from this one
    // generator, so another file or round shifts the selections that come after it.
    std::mt19937 random(20);
    for (const auto& diff : patch->diffs) {
        // The fixture deletes no file outright, so each diff has a new path; a deletion added to
        // it would break this dereference.
        const std::string path = diff->newFilepath->toStdString();
        const std::string oldText = diff->oldFilepath ? repo.git({"show", "HEAD:" + diff->oldFilepath->toStdString()}) : "";
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(path + " round " + std::to_string(round));
            const LineSelection selection(*diff, LineSelection::randomSubset(*diff, random));
            const auto data = UnifiedDiffExporter::exportData(selection.diff());
            ASSERT_TRUE(data);
            // With --check git leaves the index untouched, and a refusal ends the test with git's
            // message and the patch printed.
            const auto check = repo.tryGit({"apply", "--cached", "--check", "-"}, data->toStdString());
            ASSERT_EQ(check.exitCode, 0) << check.err << data->toStdString();
            repo.git({"apply", "--cached", "-"}, data->toStdString());

            // ":path" names the staged blob, not the file on disk, which holds the full change
            // throughout.
            EXPECT_EQ(QString::fromStdString(repo.git({"show", ":" + path})),
                      selection.apply(QString::fromStdString(oldText)));
            const std::string mode = repo.git({"ls-files", "-s", "--", path}).substr(0, 6);
            // rawValue keeps git's octal digits as a decimal number, 100755 for an executable, so
            // plain number formatting gives the text ls-files prints.
            EXPECT_EQ(mode, QString::number(diff->newFileMode->rawValue).toStdString());
            const auto staged = parse(repo.git({"diff", "--cached", "--find-renames"}), "a/", "b/");
            ASSERT_EQ(staged->diffs.size(), 1u);
            // Staging a part can divide the hunks differently from the full diff, so the lines are
            // gathered across all blocks and compared as two flat lists.
            QStringList deleted, added;
            for (const auto& chunk : staged->diffs[0]->chunks)
                for (const auto& sub : chunk.subChunks) {
                    deleted += staged->diffs[0]->lines.mid(sub.deleted.start, sub.deleted.size());
                    added += staged->diffs[0]->lines.mid(sub.added.start, sub.added.size());
                }
            EXPECT_EQ(deleted, selection.deletedLines());
            EXPECT_EQ(added, selection.addedLines());
            // Puts the index back to HEAD without touching the working files, so selections do not
            // pile up from round to round.
            repo.git({"read-tree", "HEAD"});
        }
    }
}
