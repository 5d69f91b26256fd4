/*
 * Feeds hand-written combined diffs to the parser and checks the chunks it builds, the side names
 * it takes from the markers, and the input it refuses by returning null. Refusals are checked
 * together with the log, which may hold positions and lengths but no file text. A line count can
 * be passed along, and then the diff must be a single hunk that covers the whole file.
 */
#include "Git/Conflicts/MergeConflictParser.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::test::LogCapture;

namespace {

// The last range, +1,5, announces five result lines; the line count checks below rely on that
// number.
const QString hunkHeader = QStringLiteral("diff --combined f\n--- a/f\n+++ b/f\n@@@ -1,2 -1,2 +1,5 @@@\n");

// Without a line count the coverage check is skipped, so bodies need not match the five lines of
// the header.
std::shared_ptr<MergeConflict> parsedDiff(const QString& body, std::optional<qsizetype> lines = std::nullopt)
{
    return MergeConflictParser().parse(QStringLiteral("f"), hunkHeader + body, false, lines);
}

// Shows placeholder lines as "<empty>", which tells a side filled with a placeholder from a side
// with no lines at all.
QStringList sideTexts(const QList<MergeConflict::SelectableLinePtr>& lines)
{
    QStringList texts;
    for (const auto& line : lines)
        texts << (dynamic_cast<MergeConflict::EmptyLine*>(line.get()) ? QStringLiteral("<empty>") : line->originalString);
    return texts;
}

} // namespace

TEST(MergeConflictParser, ChunksOfAConflictedFile)
{
    struct Case {
        const char* name;
        QString body;
        QStringList local, remote;
        QString localName, remoteName;
    };
    // The two leading columns compare a line with each parent: " +" is a line the local side has,
    // "+ " one the remote side has, and "++" one in neither, such as a marker or the base. An
    // empty side gets its placeholder at the end marker, so the body that stops inside the
    // conflict has a remote list with nothing in it.
    const std::vector<Case> cases{
        {"two-way", "  a\n++<<<<<<< HEAD\n +L\n++=======\n+ R\n++>>>>>>> side\n  z\n", {"L\n"}, {"R\n"}, "HEAD", "side"},
        {"three-way: the base is dropped",
         "++<<<<<<< HEAD\n +L\n++||||||| 1234567\n++B\n++=======\n+ R\n++>>>>>>> side\n",
         {"L\n"},
         {"R\n"},
         "HEAD",
         "side"},
        {"empty sides", "++<<<<<<< HEAD\n++=======\n++>>>>>>> side\n", {"<empty>"}, {"<empty>"}, "HEAD", "side"},
        {"no separator", "++<<<<<<<\n +L1\n +L2\n++>>>>>>> side\n", {"L1\n", "L2\n"}, {"<empty>"}, "", "side"},
        {"a second start before any line names the side", "++<<<<<<< a\n++<<<<<<< b\n +L\n++=======\n+ R\n++>>>>>>> c\n",
         {"L\n"}, {"R\n"}, "b", "c"},
        {"ends inside the conflict", "++<<<<<<< HEAD\n +L\n++=======\n", {"L\n"}, {}, "HEAD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = parsedDiff(c.body);
        ASSERT_TRUE(parsed);
        const MergeConflict::ConflictChunk* conflict = nullptr;
        for (const auto& chunk : parsed->chunks)
            if (auto* found = dynamic_cast<MergeConflict::ConflictChunk*>(chunk.get()))
                conflict = found;
        ASSERT_TRUE(conflict);
        EXPECT_EQ(sideTexts(conflict->localLines()), c.local);
        EXPECT_EQ(sideTexts(conflict->remoteLines()), c.remote);
        EXPECT_EQ(conflict->localName, c.localName);
        EXPECT_EQ(conflict->remoteName, c.remoteName);
        // Parsing chooses no side, so a conflict starts without a result.
        EXPECT_TRUE(conflict->resultLines.isEmpty());
    }
}

TEST(MergeConflictParser, ChangeChunkTakesWhatGitMerged)
{
    const auto parsed = parsedDiff("  a\n- old\n++new\n +mine\n  z\n");
    ASSERT_TRUE(parsed);
    // The unchanged "a", the changed block and the unchanged "z".
    ASSERT_EQ(parsed->chunks.size(), 3);
    const auto* change = dynamic_cast<MergeConflict::ChangeChunk*>(parsed->chunks[1].get());
    ASSERT_TRUE(change);
    QStringList result;
    for (const auto& line : change->resultLines)
        result << line->text();
    EXPECT_EQ(result, (QStringList{"new\n", "mine\n"}));
    // The result has two lines but the chunk is three rows tall, so its height cannot be taken
    // from the result.
    EXPECT_EQ(change->rowCount(), 3);
}

TEST(MergeConflictParser, RefusesWhatItCannotRead)
{
    struct Case {
        const char* name;
        QString input;
        std::optional<qsizetype> lines;
        QString logged;
    };
    // An empty last field means that no particular message is expected. The header promises five
    // lines, so a count of 6 is refused; with two hunks the count of 5 matches the first header,
    // yet the lines between the hunks are absent.
    const std::vector<Case> cases{
        {"only header lines", "diff --combined f\n", std::nullopt, ""},
        {"trailing header line", hunkHeader + "  a\n\\ No newline at end of file\n", std::nullopt, ""},
        {"start right before end", hunkHeader + "++<<<<<<< HEAD\n++>>>>>>> side\n", std::nullopt,
         "Conflict parsing error. Unexpected conflict end"},
        {"second start after lines", hunkHeader + "++<<<<<<< a\n +L\n++<<<<<<< b\n", std::nullopt,
         "Conflict parsing error. Unexpected conflict start"},
        {"separator outside a conflict", hunkHeader + "  a\n++=======\n", std::nullopt,
         "Unexpected token 'conflictSeparator'"},
        {"bare marker at the end", hunkHeader + "  secret\n++<<<<<<<", std::nullopt, "Cannot create tokens for 'f'"},
        {"hunk shorter than the file", hunkHeader + "  a\n", qsizetype(6), "does not cover its 6 lines"},
        {"two hunks", hunkHeader + "  a\n@@@ -9,1 -9,1 +9,1 @@@\n  b\n", qsizetype(5), "does not cover"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_FALSE(MergeConflictParser().parse(QStringLiteral("f"), c.input, false, c.lines));
        const QString messages = log.messages().join(u'\n');
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(messages.contains(c.logged)) << messages.toStdString();
        }
        // Positions and lengths only: the file's text never reaches the log.
        EXPECT_FALSE(messages.contains(QLatin1String("secret"))) << messages.toStdString();
    }
}

TEST(MergeConflictParser, WholeFileHunkAndEmptyDiffAreAccepted)
{
    // a, b, c, d and e are the five lines announced by the header.
    EXPECT_TRUE(parsedDiff("  a\n++b\n  c\n  d\n  e\n", qsizetype(5)));
    // An empty diff for a file of zero lines gives a model without chunks, not null, so callers
    // can tell it from a refusal.
    const auto empty = MergeConflictParser().parse(QStringLiteral("f"), QString(), false, qsizetype(0));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->chunks.isEmpty());
}
