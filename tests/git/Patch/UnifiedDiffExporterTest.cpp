/*
 * Pins the exact text of the exporter's two forms on small diffs built by hand, without running
 * git. exportData gives the bytes meant for applying, with mode and index lines where the diff has
 * them and a trailer at the end; exportString gives the shorter text without these for a diff that
 * has names. Most tests start from the same one-hunk diff and vary its names, modes, ids or lines,
 * so that an expected result is a header followed by a shared body.
 */
#include "Git/Patch/UnifiedDiffExporter.h"
#include "platform/StringHelper.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using krel::LogLevel;
using krel::test::LogCapture;
using Flag = SubChunk::NoNewLineAtEndOfFile;

namespace {

const QString src(40, u'1');
const QString dst(40, u'2');

// One hunk of one block: a context line, a deleted and an added line, a context line.
Diff oneBlock(std::optional<QString> oldPath, std::optional<QString> newPath, std::optional<FileMode> oldMode,
              std::optional<FileMode> newMode)
{
    Diff diff;
    diff.oldFilepath = std::move(oldPath);
    diff.newFilepath = std::move(newPath);
    diff.oldFileMode = oldMode;
    diff.newFileMode = newMode;
    diff.srcObject = src;
    diff.dstObject = dst;
    diff.lines = {"a\n", "b\n", "B\n", "c\n"};
    // The pairs are half-open ranges into lines: {1, 2} is the deleted "b\n", {2, 3} the added
    // "B\n". Three lines stand on either side, hence the two lengths of 3. The section text is
    // there to show that it stays out of the hunk header.
    diff.chunks = {Chunk{3, 3, 3, 3, QString("ignored section"), {SubChunk{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {}}}}};
    return diff;
}

const QString body = "@@ -3,3 +3,3 @@\n a\n-b\n+B\n c\n";

// Built with the same helper as the product's user agent, so the expected trailer follows a change
// of that string.
QString trailer() { return "--\n" + krel::StringHelper::userAgentString(); }

} // namespace

TEST(UnifiedDiffExporter, ModifiedFileWritesModesAndIndexOnlyForApplying)
{
    const Diff diff = oneBlock("f", "f", FileMode{100644}, FileMode{100644});
    const QString title = "diff --git a/f b/f\n";
    const QString files = "--- a/f\n+++ b/f\n";
    EXPECT_EQ(UnifiedDiffExporter::exportData(diff),
              (title + "old mode 100644\nnew mode 100644\nindex " + src + ".." + dst + "\n" + files + body + trailer())
                  .toUtf8());
    // The same diff still carries modes and ids here, so leaving them out is the choice of
    // exportString and not a lack of data.
    EXPECT_EQ(UnifiedDiffExporter::exportString(diff), title + files + body);
}

TEST(UnifiedDiffExporter, HeadersOfNewDeletedAndIdlessDiffs)
{
    struct Case {
        const char* name;
        Diff diff;
        QString header;
    };
    // Losing one of the two ids is enough to drop the index line, and as the modes are equal their
    // lines go too.
    Diff withoutIds = oneBlock("f", "f", FileMode{100644}, FileMode{100644});
    withoutIds.srcObject.reset();
    Diff modeChangeWithoutIds = oneBlock("f", "f", FileMode{100644}, FileMode{100755});
    modeChangeWithoutIds.srcObject.reset();
    modeChangeWithoutIds.dstObject.reset();
    // A new or deleted file has its one name on both sides of the title line. Where git quotes a
    // name the prefix goes inside the quotes, while a plain space as in "old name" needs none.
    const Case cases[] = {
        // The new file's own mode, so that staging a new script keeps it executable.
        {"new executable file", oneBlock(std::nullopt, "n", std::nullopt, FileMode{100755}),
         "diff --git a/n b/n\nnew file mode 100755\nindex " + src + ".." + dst + " 100755\n--- /dev/null\n+++ b/n\n"},
        {"deleted file", oneBlock("d", std::nullopt, FileMode{100644}, std::nullopt),
         "diff --git a/d b/d\ndeleted file mode 100644\nindex " + src + ".." + dst + " 100644\n--- a/d\n+++ /dev/null\n"},
        {"renamed file", oneBlock("old name", "new name", FileMode{100644}, FileMode{100644}),
         "diff --git a/old name b/new name\nold mode 100644\nnew mode 100644\nindex " + src + ".." + dst +
             "\n--- a/old name\n+++ b/new name\n"},
        {"modes without ids", withoutIds, "diff --git a/f b/f\n--- a/f\n+++ b/f\n"},
        // What git prints for a change of mode alone: the change survives the export.
        {"mode change without ids", modeChangeWithoutIds,
         "diff --git a/f b/f\nold mode 100644\nnew mode 100755\n--- a/f\n+++ b/f\n"},
        {"names git quotes", oneBlock("q\"", "tab\t", std::nullopt, std::nullopt),
         "diff --git \"a/q\\\"\" \"b/tab\\t\"\n--- \"a/q\\\"\"\n+++ \"b/tab\\t\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnifiedDiffExporter::exportData(c.diff), (c.header + body + trailer()).toUtf8());
    }
}

TEST(UnifiedDiffExporter, DiffWithoutNamesIsWrittenAndLogged)
{
    // Has to be in place before the export, during which the error is logged.
    LogCapture log(LogLevel::Error);
    const Diff diff = oneBlock(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // With both names missing, the diff counts as new and as deleted at once: both mode lines
    // appear, even in this form, with 100644 standing in for the unset modes, and there is no
    // title line.
    EXPECT_EQ(UnifiedDiffExporter::exportString(diff), "new file mode 100644\ndeleted file mode 100644\n"
                                                       "--- /dev/null\n+++ /dev/null\n" + body);
    EXPECT_TRUE(log.messages().contains("OldFileName and NewFileName in Diff are not defined."));
}

TEST(UnifiedDiffExporter, MissingNewlineMarkersFollowTheirGroup)
{
    Diff diff = oneBlock("f", "f", FileMode{100644}, FileMode{100644});
    diff.lines = {"a\n", "b", "B", "c"};
    diff.chunks[0].subChunks[0].noNewLineAtEndOfFile = Flag{Flag::deleted | Flag::added};
    // An empty range, so "c" is not written. The expected header still says 3,3 because its
    // numbers come from the chunk and are not counted from the blocks.
    diff.chunks[0].subChunks[0].postContext = {3, 3};
    const QString marker = "\\ No newline at end of file\n";
    EXPECT_EQ(UnifiedDiffExporter::exportString(diff),
              "diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -3,3 +3,3 @@\n a\n-b" + marker + "+B" + marker);
    // A flag whose group is empty writes nothing.
    diff.chunks[0].subChunks[0].noNewLineAtEndOfFile = Flag{Flag::postContext};
    EXPECT_FALSE(UnifiedDiffExporter::exportString(diff).contains(marker));
}

TEST(UnifiedDiffExporter, UnencodableTextGivesNoData)
{
    Diff diff = oneBlock("f", "f", FileMode{100644}, FileMode{100644});
    // U+DC00 is the second half of a surrogate pair without its first half, so it has no UTF-8
    // form. The export gives no value instead of a patch with a substitute character in it.
    diff.lines[1] = QString(QChar(0xdc00)) + "\n";
    EXPECT_FALSE(UnifiedDiffExporter::exportData(diff));
}

