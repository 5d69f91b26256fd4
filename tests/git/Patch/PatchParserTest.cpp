/*
 * Parses hand-written git diff text with PatchParser and checks the resulting model: paths, modes,
 * object ids, hunks and their change blocks. Small helpers supply the usual prefixes, a valid file
 * header and the single Diff most tests look at. Line ranges in the expectations are half-open
 * indices into that Diff's own list of lines, not line numbers of the file. Other tests cover what
 * is only logged as a warning, and what makes the whole parse fail.
 */
#include "Git/Patch/PatchParser.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::LogLevel;
using krel::ResultError;
using krel::test::LogCapture;
using Flag = SubChunk::NoNewLineAtEndOfFile;

namespace {

krel::GitResult<PatchPtr> parse(const QString& text)
{
    return PatchParser().parse(text, QStringLiteral("a/"), QStringLiteral("b/"));
}

// Returns a copy, so callers may pass a temporary result: the Diff they bind to a const reference
// outlives the patch. On failure it records the error and returns an empty Diff, and the calling
// test carries on with that.
Diff onlyDiff(const krel::GitResult<PatchPtr>& result)
{
    if (!result.ok() || result.value()->diffs.size() != 1) {
        ADD_FAILURE() << (result.ok() ? "not one file section" : result.error().description().toStdString());
        return {};
    }
    return *result.value()->diffs.front();
}

// The index line carries full 40-character ids, which keeps the short-id warning out of the log,
// and one mode that counts for both sides.
QString modified(const QString& body)
{
    return "diff --git a/f.txt b/f.txt\nindex " + QString(40, u'1') + ".." + QString(40, u'2') +
           " 100644\n--- a/f.txt\n+++ b/f.txt\n" + body;
}

SubChunk sub(LineRange pre, LineRange deleted, LineRange added, LineRange post, int flags = 0)
{
    return SubChunk{pre, deleted, added, post, Flag{flags}};
}

} // namespace

TEST(PatchParser, TextWithoutFileSectionsGivesNoDiffs)
{
    // Hunk lines count only inside a section opened by `diff --git`; without one the parse
    // succeeds and finds nothing.
    const auto result = parse("--- x\n+++ y\n@@ -1 +1 @@\n-a\n+b\n");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value()->diffs.empty());
    EXPECT_EQ(result.value()->changedLinesCount(), 0);
}

TEST(PatchParser, ModifiedFileKeepsHeaderFieldsAndOnlyHunkLines)
{
    // The commit header before the first section is skipped, and neither it nor the file header
    // shows up in `lines`.
    const auto result = parse("commit 1234\nAuthor: A <a@x>\n\n    message\n\n" +
                              modified("@@ -1,4 +1,4 @@ int main()\n a\n-b\n+B\n c\n"));
    const Diff& diff = onlyDiff(result);
    EXPECT_EQ(diff.oldFilepath, "f.txt");
    EXPECT_EQ(diff.newFilepath, "f.txt");
    // The digits of the mode are kept as a decimal number, so 100644 is written here without a
    // leading zero.
    EXPECT_EQ(diff.oldFileMode, FileMode{100644});
    EXPECT_EQ(diff.newFileMode, FileMode{100644});
    EXPECT_EQ(diff.srcObject, QString(40, u'1'));
    EXPECT_EQ(diff.dstObject, QString(40, u'2'));
    EXPECT_EQ(diff.lines, (QStringList{"a\n", "b\n", "B\n", "c\n"}));
    EXPECT_EQ(diff.type, Diff::FileType::text);
    EXPECT_FALSE(diff.similarity);
    ASSERT_EQ(diff.chunks.size(), 1u);
    const Chunk& chunk = diff.chunks[0];
    EXPECT_EQ(chunk.contextString, "int main()");
    // With their markers removed, a, b, B and c have the indices 0 to 3, one for each group of the
    // block.
    EXPECT_EQ(chunk.subChunks, (std::vector<SubChunk>{sub({0, 1}, {1, 2}, {2, 3}, {3, 4})}));
    EXPECT_EQ(result.value()->changedLinesCount(), 2);
}

TEST(PatchParser, ChangeBlocksSplitAtContextAfterChanges)
{
    // Once context has followed a change, the next change opens a new block. "c" at index 2 closes
    // the first block and is not repeated as leading context of the second, whose first range is
    // therefore the empty {3, 3}.
    const Diff& diff = onlyDiff(parse(modified("@@ -1,4 +1,4 @@\n a\n-b\n c\n+d\n e\n"
                                               "@@ -20,2 +20,3 @@\n x\n+y\n z\n")));
    ASSERT_EQ(diff.chunks.size(), 2u);
    EXPECT_EQ(diff.chunks[0].subChunks,
              (std::vector<SubChunk>{sub({0, 1}, {1, 2}, {2, 2}, {2, 3}), sub({3, 3}, {3, 3}, {3, 4}, {4, 5})}));
    // The second hunk continues the first one's indices.
    EXPECT_EQ(diff.chunks[1].subChunks, (std::vector<SubChunk>{sub({5, 6}, {6, 6}, {6, 7}, {7, 8})}));
}

TEST(PatchParser, DeletedLineAfterAddedLinesStartsANewBlock)
{
    // A block holds its deleted lines before its added ones, so "-c" after "+b" cannot join the
    // same block. Empty ranges still carry a position: the first block ends with {2, 2}, where the
    // second begins.
    const Diff& diff = onlyDiff(parse(modified("@@ -1,3 +1,2 @@\n a\n+b\n-c\n-d\n")));
    EXPECT_EQ(diff.lines, (QStringList{"a\n", "b\n", "c\n", "d\n"}));
    EXPECT_EQ(diff.chunks[0].subChunks,
              (std::vector<SubChunk>{sub({0, 1}, {1, 1}, {1, 2}, {2, 2}), sub({2, 2}, {2, 4}, {4, 4}, {4, 4})}));
}

TEST(PatchParser, HunkHeaderNumbersAndSectionText)
{
    struct Case {
        const char* header;
        qint64 fromStart, fromLength, toStart, toLength;
        std::optional<QString> context;
        bool warnsEmptyTitle;
    };
    // A length left out means 1, as in `+9`. The numbers are taken from the header as written: the
    // body is one deleted and one added line in every row, even under `-0,0 +1,3`. A space with
    // nothing after it gives no section text, but a warning.
    const Case cases[] = {
        {"@@ -1 +1 @@\n", 1, 1, 1, 1, std::nullopt, false},
        {"@@ -0,0 +1,3 @@\n", 0, 0, 1, 3, std::nullopt, false},
        {"@@ -7,2 +9 @@ section text\n", 7, 2, 9, 1, QString("section text"), false},
        {"@@ -1 +1 @@ \n", 1, 1, 1, 1, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // Made anew for each row, so a warning from one header cannot satisfy the check of
        // another.
        LogCapture log(LogLevel::Warning);
        const Diff& diff = onlyDiff(parse(modified(QString(c.header) + "-x\n+y\n")));
        ASSERT_EQ(diff.chunks.size(), 1u);
        const Chunk& chunk = diff.chunks[0];
        EXPECT_EQ(chunk.fromStart, c.fromStart);
        EXPECT_EQ(chunk.fromLength, c.fromLength);
        EXPECT_EQ(chunk.toStart, c.toStart);
        EXPECT_EQ(chunk.toLength, c.toLength);
        EXPECT_EQ(chunk.contextString, c.context);
        EXPECT_EQ(log.messages().contains("Parsed empty header title"), c.warnsEmptyTitle);
    }
}

TEST(PatchParser, FileSectionKinds)
{
    const QString zero(40, u'0'), id(40, u'a');
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> oldPath, newPath;
        std::optional<qint64> oldMode, newMode;
        Diff::FileType type;
        std::optional<qint64> similarity;
        size_t chunks;
    };
    // An absent path or mode means the text gives none for that side, as with /dev/null. Mode
    // 160000 makes a submodule, whose commit lines are still parsed as a hunk. In the quoted row,
    // \303\251 are the two UTF-8 bytes of é. In the last row the path itself begins with "b/", so
    // the first "b/" in the title is not where the new path starts.
    const Case cases[] = {
        {"new file", "diff --git a/n b/n\nnew file mode 100755\nindex " + zero + ".." + id +
                         "\n--- /dev/null\n+++ b/n\n@@ -0,0 +1 @@\n+x\n",
         std::nullopt, QString("n"), std::nullopt, 100755, Diff::FileType::text, std::nullopt, 1},
        {"deleted file", "diff --git a/d b/d\ndeleted file mode 100644\nindex " + id + ".." + zero +
                             "\n--- a/d\n+++ /dev/null\n@@ -1 +0,0 @@\n-x\n",
         QString("d"), std::nullopt, 100644, std::nullopt, Diff::FileType::text, std::nullopt, 1},
        {"pure rename", "diff --git a/old b/new\nsimilarity index 100%\nrename from old\nrename to new\n",
         QString("old"), QString("new"), std::nullopt, std::nullopt, Diff::FileType::text, 100, 0},
        {"mode change", "diff --git a/m b/m\nold mode 100644\nnew mode 100755\nindex " + id + ".." + id + "\n",
         QString("m"), QString("m"), 100644, 100755, Diff::FileType::text, std::nullopt, 0},
        {"binary", "diff --git a/i.png b/i.png\nindex " + id + ".." + id + " 100644\nBinary files a/i.png and b/i.png differ\n",
         QString("i.png"), QString("i.png"), 100644, 100644, Diff::FileType::binary, std::nullopt, 0},
        {"submodule", "diff --git a/sub b/sub\nindex " + id + ".." + id + " 160000\n--- a/sub\n+++ b/sub\n"
                      "@@ -1 +1 @@\n-Subproject commit " + id + "\n+Subproject commit " + zero + "\n",
         QString("sub"), QString("sub"), 160000, 160000, Diff::FileType::submodule, std::nullopt, 1},
        {"encoded binary patch", "diff --git a/b.bin b/b.bin\nindex " + id + ".." + id +
                                     " 100644\nGIT binary patch\nliteral 3\nKcmZQzWB>pF00IC2\n\nliteral 0\n"
                                     "HcmV?d00001\n\n",
         QString("b.bin"), QString("b.bin"), 100644, 100644, Diff::FileType::text, std::nullopt, 0},
        {"quoted names", "diff --git \"a/q\\\"\\303\\251\" \"b/tab\\there\"\n",
         QString("q\"é"), QString("tab\there"), std::nullopt, std::nullopt, Diff::FileType::text, std::nullopt, 0},
        {"path starting like the destination prefix", "diff --git a/b/x b/b/x\n",
         QString("b/x"), QString("b/x"), std::nullopt, std::nullopt, Diff::FileType::text, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Diff& diff = onlyDiff(parse(c.text));
        EXPECT_EQ(diff.oldFilepath, c.oldPath);
        EXPECT_EQ(diff.newFilepath, c.newPath);
        // Unwrapped to the plain number, so that a missing mode and a wrong one are both caught by
        // the same comparison.
        EXPECT_EQ(diff.oldFileMode ? std::optional(diff.oldFileMode->rawValue) : std::nullopt, c.oldMode);
        EXPECT_EQ(diff.newFileMode ? std::optional(diff.newFileMode->rawValue) : std::nullopt, c.newMode);
        EXPECT_EQ(diff.type, c.type);
        EXPECT_EQ(diff.similarity, c.similarity);
        EXPECT_EQ(diff.chunks.size(), c.chunks);
    }
}

TEST(PatchParser, MissingNewlineMarkersFlagTheirGroup)
{
    const QString marker = "\\ No newline at end of file\n";
    struct Case {
        const char* name;
        QString body;
        int flags;
    };
    // A marker belongs to the line right above it. Between "-b" and "+b" it flags the deleted
    // group; after "+b" it flags the added one, and a block with both carries both bits.
    const Case cases[] = {
        {"last deleted line", "@@ -1,2 +1,2 @@\n a\n-b\n" + marker + "+b\n", Flag::deleted},
        {"last added line after deleted ones", "@@ -1,2 +1,2 @@\n a\n-b\n+c\n" + marker, Flag::added},
        {"context after the changes", "@@ -1,2 +1,2 @@\n-a\n+A\n b\n" + marker, Flag::postContext},
        {"both sides", "@@ -1 +1 @@\n-a\n" + marker + "+b\n" + marker, Flag::deleted | Flag::added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Diff& diff = onlyDiff(parse(modified(c.body)));
        // The marker between deleted and added lines must not split the block in two.
        ASSERT_EQ(diff.chunks.at(0).subChunks.size(), 1u);
        EXPECT_EQ(diff.chunks[0].subChunks[0].noNewLineAtEndOfFile.rawValue, c.flags);
        EXPECT_FALSE(diff.lines.contains(marker.mid(2)));
    }
}

TEST(PatchParser, EachFileSectionHasItsOwnLines)
{
    // Hunks of one file continue the index count, but a new file section starts again at 0, hence
    // {0, 1} for "c". The changed-line count covers the whole patch: 2 + 2 = 4.
    const auto result = parse(modified("@@ -1 +1 @@\n-a\n+b\n") +
                              "diff --git a/g b/g\n--- a/g\n+++ b/g\n@@ -1 +1 @@\n-c\n+d\n");
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.value()->diffs.size(), 2u);
    EXPECT_EQ(result.value()->diffs[1]->newFilepath, "g");
    EXPECT_EQ(result.value()->diffs[1]->lines, (QStringList{"c\n", "d\n"}));
    EXPECT_EQ(result.value()->diffs[1]->chunks[0].subChunks[0].deleted, (LineRange{0, 1}));
    EXPECT_EQ(result.value()->changedLinesCount(), 4);
}

TEST(PatchParser, ShortObjectIdIsKeptWithAWarning)
{
    // Has to exist before the parse, or the warning would be logged with nothing capturing it.
    LogCapture log(LogLevel::Warning);
    const Diff& diff = onlyDiff(parse("diff --git a/f b/f\nindex 1234567..89abcde 100644\n"));
    EXPECT_EQ(diff.srcObject, "1234567");
    EXPECT_EQ(diff.dstObject, "89abcde");
    EXPECT_TRUE(log.messages().contains("Incomplete object sha in '1234567'"));
}

TEST(PatchParser, MinifiedCountsUserPerceivedCharactersWithTheNewline)
{
    // Two UTF-16 units that form one visible character.
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        const char* name;
        QString line;
        bool minified;
    };
    // The limit is 10240 characters, newline included and the leading "+" not: 10238 x's and a
    // newline make 10239 and stay below it. The last row has 12001 UTF-16 units but only 6001
    // characters.
    const Case cases[] = {
        {"10240 with the newline", QString(10239, u'x') + "\n", true},
        {"10239 with the newline", QString(10238, u'x') + "\n", false},
        {"combining marks count once", accented.repeated(10239) + "\n", true},
        {"long in UTF-16 units, short in characters", accented.repeated(6000) + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onlyDiff(parse(modified("@@ -1 +1 @@\n-a\n+" + c.line))).isMinified, c.minified);
    }
}

TEST(PatchParser, FailuresEndTheWholeParse)
{
    // Twenty digits, more than a 64-bit integer holds. It still looks like a number to the parser,
    // so the failure comes from the conversion.
    const QString big = "99999999999999999999";
    struct Case {
        const char* name;
        QString text;
        QString error; // empty: the core's own message
    };
    // One bad section fails the parse even when an earlier one was fine; no partial patch is
    // returned. The lone surrogate 0xd800 has no UTF-8 form, so that text fails although its title
    // is valid.
    const Case cases[] = {
        {"mode out of range", "diff --git a/f b/f\nold mode " + big + "\n", "Cannot parse old mode in '" + big + "'"},
        {"index mode out of range", "diff --git a/f b/f\nindex 12..34 " + big + "\n",
         "Cannot parse index file mode in '" + big + "'"},
        {"hunk number out of range", modified("@@ -" + big + " +1 @@\n-a\n+b\n"),
         "Cannot parse old start in chunk header:\n" + big},
        {"title without paths", "diff --git ", "File patch parsing failed! File path not found"},
        {"later section fails", modified("@@ -1 +1 @@\n-a\n+b\n") + "diff --git a/g b/g\nnew mode " + big + "\n",
         "Cannot parse new mode in '" + big + "'"},
        {"unencodable text", QString("diff --git a/f b/f\n") + QChar(0xd800), "Failed to decode diff as utf8 string"},
        {"tokenizer refuses a header", "diff --git a/f\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parse(c.text);
        ASSERT_FALSE(result.ok());
        // This failure comes from the tokenizer and has the generic kind, so only a fragment of
        // its message is compared.
        if (c.error.isEmpty()) {
            EXPECT_EQ(result.error().kind, ResultError::Kind::generic);
            EXPECT_TRUE(result.error().text.contains("find dst prefix")) << result.error().text.toStdString();
        } else {
            EXPECT_EQ(result.error().kind, ResultError::Kind::parseError);
            EXPECT_EQ(result.error().text, c.error);
        }
    }
}

TEST(PatchParser, PrefixesOfTheApplicationKeepPathsWhole)
{
    // The path "a/b b/c" contains a space and both short prefixes, so with "a/" and "b/" the title
    // could be split in more than one place. The longer destination prefix occurs in it just once,
    // which settles where the old path ends.
    const auto result = PatchParser().parse(
        "diff --git krelSrcPrefix/a/b b/c krelDstPrefix/a/b b/c\n--- krelSrcPrefix/a/b b/c\n"
        "+++ krelDstPrefix/a/b b/c\n@@ -1 +1 @@\n-x\n+y\n",
        QStringLiteral("krelSrcPrefix/"), QStringLiteral("krelDstPrefix/"));
    const Diff& diff = onlyDiff(result);
    EXPECT_EQ(diff.oldFilepath, "a/b b/c");
    EXPECT_EQ(diff.newFilepath, "a/b b/c");
}
