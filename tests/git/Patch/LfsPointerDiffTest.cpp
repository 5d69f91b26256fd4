/*
 * Feeds small diffs of LFS pointer files to parseLfsPointers and compares the pair of pointers it
 * returns. The table covers two-way diffs, combined diffs with two marker columns, and input that
 * must give no pair at all.
 */
#include "Git/Patch/LfsPointerDiff.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

// A letter rather than a digit, so that toUpper() in the upper-case row really changes the id.
const QString oldId(64, u'a');
const QString newId(64, u'b');
const QString version = "version https://git-lfs.github.com/spec/v1\n";

} // namespace

TEST(LfsPointerDiff, ReadsOldAndNewPointers)
{
    struct Case {
        const char* name;
        QString diff;
        bool combined;
        std::optional<std::pair<LfsPointer, LfsPointer>> expected;
    };
    const QString twoWay = "@@ -1,3 +1,3 @@\n " + version + "-oid sha256:" + oldId + "\n-size 10\n+oid sha256:" + newId +
                           "\n+size 20\n";
    // The column of the minus names the side: `- ` is the first, ` -` the second. The second comes
    // first in the result, so size 20 precedes size 10.
    const QString combined = "@@@ -1,3 -1,3 +1,3 @@@\n  " + version + "- oid sha256:" + oldId + "\n- size 10\n -oid sha256:" +
                             newId + "\n -size 20\n";
    // `--` marks a line both sides had, so its size 7 belongs to both pointers.
    const QString sameSize = "@@@ -1,3 -1,3 +1,3 @@@\n  " + version + "- oid sha256:" + oldId + "\n -oid sha256:" + newId +
                             "\n--size 7\n";
    const Case cases[] = {
        {"two-way", twoWay, false, std::pair(LfsPointer{oldId, 10}, LfsPointer{newId, 20})},
        {"two-way read from an unmerged path", twoWay, true,
         std::pair(LfsPointer{oldId, 10}, LfsPointer{newId, 20})},
        {"combined, second side first", combined, true, std::pair(LfsPointer{newId, 20}, LfsPointer{oldId, 10})},
        {"combined with a shared size line", sameSize, true, std::pair(LfsPointer{newId, 7}, LfsPointer{oldId, 7})},
        {"one pointer only", "+oid sha256:" + newId + "\n+size 20\n", false, std::nullopt},
        {"empty size", "-oid sha256:" + oldId + "\n-size \n+oid sha256:" + newId + "\n+size 20\n", false, std::nullopt},
        {"upper-case id", "-oid sha256:" + oldId.toUpper() + "\n-size 1\n+oid sha256:" + newId + "\n+size 2\n", false,
         std::nullopt},
        {"longer than a pointer diff can be", twoWay + QString(3072, u' '), false, std::nullopt},
        {"empty", QString(), false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LfsPointerDiff::parseLfsPointers(c.diff, c.combined), c.expected);
    }
}
