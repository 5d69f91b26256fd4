/*
 * Checks how diffs of LFS pointers, binary files and submodules are recognised and loaded. Most
 * tests bring a repository into a known state, run real git, parse its patch through gitDiff and
 * give the Diff to the code under test; shapes that need exact control are built by hand. A
 * hand-made SubChunk holds half-open index ranges into Diff::lines in the order context, deleted,
 * added, context after. The order of steps on a repository matters, because each diff shows the
 * state at the moment git runs.
 */
#include "Git/Commands/Blob/BinaryDiffLoader.h"
#include "Git/Commands/Submodules/SubmoduleDiffLoader.h"
#include "Git/Diff/DiffInspection.h"
#include "Git/Diff/UnmergedObjectIds.h"
#include "Git/Patch/LfsPointerDiff.h"
#include "Git/Patch/PatchParser.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

const QString lfsVersion = QStringLiteral("version https://git-lfs.github.com/spec/v1\n");
const QString oidA = QStringLiteral("oid sha256:") + QString(64, u'a') + u'\n';
const QString oidB = QStringLiteral("oid sha256:") + QString(64, u'b') + u'\n';

// Runs git diff and returns the one file diff in its patch. --full-index makes git print whole
// object ids, which the loaders need to find the two sides. If parsing fails or finds no file, the
// test is marked failed and an empty Diff comes back, so callers may dereference the result.
DiffPtr gitDiff(TestRepo& repo, std::vector<std::string> args)
{
    args.insert(args.begin(), {"diff", "--full-index"});
    const auto patch = PatchParser().parse(qs(repo.git(args)), "a/", "b/");
    EXPECT_TRUE(patch.ok() && patch.value()->diffs.size() == 1);
    return patch.ok() && !patch.value()->diffs.empty() ? patch.value()->diffs.front() : std::make_shared<Diff>();
}

Diff pointerDiff(QStringList lines, SubChunk sub)
{
    Diff diff;
    diff.lines = std::move(lines);
    diff.chunks = {Chunk{1, 3, 1, 3, std::nullopt, {sub}}};
    return diff;
}

ChangedFile changed(const QString& path, bool staged)
{
    return staged ? ChangedFile(std::nullopt, path, Status::modified, Status::none, false)
                  : ChangedFile(std::nullopt, path, Status::none, Status::modified, false);
}

std::string bytes(const std::optional<QByteArray>& data) { return data ? data->toStdString() : "<none>"; }

} // namespace

TEST(DiffInspection, PointerSvgAndLargeDiffs)
{
    const auto diffOf = [](int lineCount, const QString& first) {
        auto diff = std::make_shared<Diff>();
        diff->lines.append(first);
        while (diff->lines.size() < lineCount)
            diff->lines.append("x\n");
        return diff;
    };
    const ChangedFile svg(std::nullopt, "pic.svg", Status::modified, Status::none, false);
    const ChangedFile upperSvg(std::nullopt, "pic.SVG", Status::modified, Status::none, false);
    // The version line alone doesn't make a pointer diff: 6 lines pass and 7 don't. An svg file
    // counts as an image unless its diff is a pointer diff, even when it has no lines.
    const struct {
        int lines;
        QString first;
        bool pointer, svgImage;
    } cases[] = {
        {3, lfsVersion, true, false},
        {6, lfsVersion, true, false},
        {7, lfsVersion, false, true},
        {3, "<svg>\n", false, true},
        {0, QString(), false, true},
    };
    for (const auto& c : cases) {
        const auto diff = c.lines ? diffOf(c.lines, c.first) : std::make_shared<Diff>();
        EXPECT_EQ(isLfsPointerDiff(*diff), c.pointer) << c.lines;
        EXPECT_EQ(isSvgImageDiff(ParsedDiffContent(svg, nullptr, diff, false)), c.svgImage) << c.lines;
        EXPECT_FALSE(isSvgImageDiff(ParsedDiffContent(upperSvg, nullptr, diff, false)));
    }
    // A null diff differs from an empty one: the empty Diff in the table counts as an image, the
    // null pointer does not.
    EXPECT_FALSE(isSvgImageDiff(ParsedDiffContent(svg, nullptr, nullptr, false)));

    // Counted in user-perceived characters: an accented letter written as two units is one.
    const QString accented = QStringLiteral("e\u0301").repeated(600000);
    // Each accented line is 600,000 characters but 1,200,000 UTF-16 units. One line passes and
    // two, at 1,200,000 characters, don't, so the limit lies between and applies to the lines
    // together.
    Diff large;
    large.lines = {accented};
    EXPECT_FALSE(isDiffTooLarge(large));
    large.lines.append(accented);
    EXPECT_TRUE(isDiffTooLarge(large));
    Diff minified;
    minified.isMinified = true;
    EXPECT_TRUE(isDiffTooLarge(minified));
    EXPECT_FALSE(isDiffTooLarge(Diff{}));
}

TEST(LfsPointerDiff, PointersFromLines)
{
    const QString oid = QStringLiteral("oid sha256:") + QString(64, u'c');
    // An empty size means that the pair of lines is rejected as a whole. The final line break is
    // optional and a plus sign is accepted, but not a second space or an oid line without its
    // colon.
    const struct {
        QString oidLine, sizeLine;
        std::optional<qint64> size;
    } cases[] = {
        {oid + u'\n', "size 12\n", 12},
        {oid, "size 12", 12},
        {oid, "size +7", 7},
        {oid, "size 12a", std::nullopt},
        {oid, "size ", std::nullopt},
        {oid, "size  12", std::nullopt},
        {"oid sha256" + QString(64, u'c'), "size 12", std::nullopt},
        // The id names a file in the object store: only 64 lowercase hexadecimal digits pass.
        {QStringLiteral("oid sha256:") + QString(64, u'C'), "size 12", std::nullopt},
        {QStringLiteral("oid sha256:") + QString(63, u'c'), "size 12", std::nullopt},
        {QStringLiteral("oid sha256:../../../../etc/passwd") + QString(40, u'c'), "size 12", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto pointer = LfsPointer::fromLines(c.oidLine, c.sizeLine);
        EXPECT_EQ(pointer ? std::optional(pointer->size) : std::nullopt, c.size) << c.oidLine.toStdString() << c.sizeLine.toStdString();
        if (pointer) {
            EXPECT_EQ(pointer->sha256String, QString(64, u'c'));
        }
    }
}

TEST(LfsPointerDiff, PointersFromParsedDiffs)
{
    TestRepo repo;
    repo.commit("base", {{"p.txt", "p\n"}});
    repo.commit("add", {{"big.bin", (lfsVersion + oidA + "size 10\n").toStdString()}});
    const auto added = LfsPointerDiff::fromDiff(*gitDiff(repo, {"HEAD~1", "HEAD"}));
    // Only the oid line changes here, so git shows size 10 once, as context after the change. It
    // has to count for both sides, giving a10 and b10.
    repo.commit("same size", {{"big.bin", (lfsVersion + oidB + "size 10\n").toStdString()}});
    const auto sameSize = LfsPointerDiff::fromDiff(*gitDiff(repo, {"HEAD~1", "HEAD"}));
    repo.commit("other size", {{"big.bin", (lfsVersion + oidA + "size 11\n").toStdString()}});
    const auto otherSize = LfsPointerDiff::fromDiff(*gitDiff(repo, {"HEAD~1", "HEAD"}));
    repo.remove("big.bin");
    repo.commit("delete");
    const auto deleted = LfsPointerDiff::fromDiff(*gitDiff(repo, {"HEAD~1", "HEAD"}));

    const LfsPointer a10{QString(64, u'a'), 10}, b10{QString(64, u'b'), 10}, a11{QString(64, u'a'), 11};
    ASSERT_TRUE(added && sameSize && otherSize && deleted);
    EXPECT_EQ(*added, std::pair(std::optional<LfsPointer>(), std::optional(a10)));
    EXPECT_EQ(*sameSize, std::pair(std::optional(a10), std::optional(b10)));
    EXPECT_EQ(*otherSize, std::pair(std::optional(b10), std::optional(a11)));
    EXPECT_EQ(*deleted, std::pair(std::optional(a11), std::optional<LfsPointer>()));

    LogCapture log;
    // One context line, two deleted and one added: the 1 -2 +1 in the message. The new side has an
    // oid but no size, and no shared size line follows, so no pair can be formed.
    const Diff odd = pointerDiff({lfsVersion, oidA, "size 1\n", oidB}, {{0, 1}, {1, 3}, {3, 4}, {4, 4}, {}});
    EXPECT_FALSE(LfsPointerDiff::fromDiff(odd));
    EXPECT_TRUE(log.messages().join("\n").contains("Cannot parse LFS diff. 1 -2 +1")) << log.messages().join("\n").toStdString();
    // A side whose line is no pointer line stays empty; the pair still comes back.
    const Diff badSize = pointerDiff({lfsVersion, oidA, oidB, "size 1x\n"}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {}});
    EXPECT_EQ(LfsPointerDiff::fromDiff(badSize), std::pair(std::optional<LfsPointer>(), std::optional<LfsPointer>()));
}

TEST(BinaryDiffLoader, BothSidesByIdOrFromTheWorkTree)
{
    TestRepo repo;
    // The length is passed explicitly because a plain literal would end at the zero byte. That
    // zero byte also makes git treat the file as binary.
    repo.commit("base", {{"data.bin", std::string("old\0bytes", 9)}});
    const auto module = moduleOf(repo);
    repo.write("data.bin", std::string("staged\0", 7));
    repo.git({"add", "data.bin"});
    const DiffPtr stagedDiff = gitDiff(repo, {"--cached"});
    // HEAD, index and work tree now hold three different contents. This last one is never added,
    // so no git object has it and its bytes can come only from the file.
    repo.write("data.bin", std::string("work\0tree", 9));
    const DiffPtr unstagedDiff = gitDiff(repo, {});
    repo.write("new.bin", std::string("n\0", 2));
    repo.git({"add", "new.bin"});
    const DiffPtr addedDiff = gitDiff(repo, {"--cached", "--", "new.bin"});
    ASSERT_EQ(stagedDiff->type, Diff::FileType::binary);

    krel::JobMonitor monitor;
    const struct {
        const char* name;
        DiffPtr diff;
        ChangedFile file;
        std::string src, dst;
    } cases[] = {
        {"staged", stagedDiff, changed("data.bin", true), std::string("old\0bytes", 9), std::string("staged\0", 7)},
        {"unstaged", unstagedDiff, changed("data.bin", false), std::string("staged\0", 7), std::string("work\0tree", 9)},
        {"added", addedDiff, ChangedFile(std::nullopt, "new.bin", Status::added, Status::none, false), "<none>",
         std::string("n\0", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // By now the file on disk holds the work tree text, so the staged case gets its new side
        // right only if it is read by object id and not from the path.
        const auto content = BinaryDiffLoader::loadBinaryDiffContent(*c.diff, *module, c.file, monitor);
        ASSERT_TRUE(content.ok()) << content.error().description().toStdString();
        EXPECT_EQ(bytes(content.value()->src()), c.src);
        EXPECT_EQ(bytes(content.value()->dst()), c.dst);
        // This loader is checked by sizes alone. A side that does not exist has no size, rather
        // than 0.
        const auto sizes = BinaryDiffLoader::loadUnknownBinaryDiffContent(*c.diff, *module, c.file, monitor);
        ASSERT_TRUE(sizes.ok());
        EXPECT_EQ(sizes.value()->dstSize(), qint64(c.dst.size()));
        EXPECT_EQ(sizes.value()->srcSize(), c.src == "<none>" ? std::nullopt : std::optional(qint64(c.src.size())));
    }

    // A copy, so that stagedDiff keeps its ids for the cancel check below. One short id is enough
    // to fail the load, although the old side is intact.
    Diff noIds = *stagedDiff;
    noIds.dstObject = "1234";
    const auto failed = BinaryDiffLoader::loadBinaryDiffContent(noIds, *module, changed("data.bin", true), monitor);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, krel::ResultError::Kind::parseError);
    EXPECT_EQ(failed.error().text, "Can't find src/dst in binary diff");

    // Has to come last, since the loads above share the monitor. The same diff loaded without
    // error in the loop, so the failure below comes from the cancellation.
    monitor.cancel();
    const auto canceled = BinaryDiffLoader::loadUnknownBinaryDiffContent(*stagedDiff, *module, changed("data.bin", true), monitor);
    ASSERT_FALSE(canceled.ok());
    EXPECT_EQ(canceled.error().kind, krel::ResultError::Kind::canceled);
}

TEST(BinaryDiffLoader, ConflictSidesFromTheCombinedDiff)
{
    TestRepo repo;
    repo.commit("base", {{"data.bin", std::string("base\0", 5)}});
    repo.branch("other");
    repo.commit("ours", {{"data.bin", std::string("ours\0", 5)}});
    repo.checkout("other");
    repo.commit("theirs", {{"data.bin", std::string("theirs\0", 7)}});
    repo.checkout("main");
    // The merge must stop: git can't merge two changes of a binary file, so the index keeps both
    // versions as unmerged entries, and git diff then prints a combined diff naming both ids.
    EXPECT_NE(repo.tryGit({"merge", "-q", "other"}).exitCode, 0);
    const QString combined = qs(repo.git({"diff", "--full-index", "--", "data.bin"}));
    const ChangedFile file(std::nullopt, "data.bin", Status::unmerged, Status::unmerged, false);

    krel::JobMonitor monitor;
    const auto content = BinaryDiffLoader::loadUnmergedBinaryDiffContent(combined, *moduleOf(repo), file, monitor);
    ASSERT_TRUE(content.ok()) << combined.toStdString();
    EXPECT_EQ(bytes(content.value()->src()), std::string("ours\0", 5));

    // Two index lines that each name a pair of ids. There is no telling which pair is meant, so no
    // ids are returned, and both loaders report that in their own words.
    const QString twoPairs = "index " + QString(40, u'1') + "," + QString(40, u'2') + ".." + QString(40, u'0')
        + "\nindex " + QString(40, u'3') + "," + QString(40, u'4') + "\n";
    EXPECT_FALSE(unmergedObjectIds(twoPairs));
    const auto failed = BinaryDiffLoader::loadUnmergedBinaryDiffContent(twoPairs, *moduleOf(repo), file, monitor);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().text, "Can't find src/dst in binary diff");
    const auto submoduleFailed = SubmoduleDiffLoader::loadUnmergedSubmoduleDiffContent(twoPairs, *moduleOf(repo), file, monitor);
    ASSERT_FALSE(submoduleFailed.ok());
    EXPECT_EQ(submoduleFailed.error().text, "Can't find src/dst in submodule merge diff");
}

// The submodule moved three commits on and has an uncommitted change: the loaded counts are
// the ones git gives, and the change is listed.
TEST(SubmoduleDiffLoader, MovedAndDirtySubmodule)
{
    TestRepo library;
    library.commit("first", {{"lib.txt", "1\n"}});
    TestRepo parent;
    parent.commit("parent", {{"p.txt", "p\n"}});
    // Git stages .gitmodules along with a new submodule, so the diff below is limited to lib to
    // stay a single file.
    parent.addSubmodule(library.path(), "lib");
    krel::JobMonitor monitor;
    // Only the new side: a submodule just added.
    const DiffPtr addedDiff = gitDiff(parent, {"--cached", "--", "lib"});
    const ChangedFile addedFile(std::nullopt, "lib", Status::added, Status::none, true);
    const auto added = SubmoduleDiffLoader::loadSubmoduleDiffContent(*addedDiff, *moduleOf(parent), addedFile, monitor);
    ASSERT_TRUE(added.ok()) << added.error().description().toStdString();
    EXPECT_FALSE(added.value()->details().srcSha);
    EXPECT_EQ(added.value()->details().dstSha->hexString().toStdString(), library.revParse("HEAD"));
    parent.commit("add submodule");
    TestRepo sub = TestRepo::at(parent.file("lib"));
    const std::string before = sub.revParse("HEAD");
    // The file holds 1 already, so counting starts at 2 to make each commit a real change: 2, 3
    // and 4 give the three commits ahead.
    for (int i = 2; i <= 4; ++i)
        sub.commit("step " + std::to_string(i), {{"lib.txt", std::to_string(i) + "\n"}});
    const std::string after = sub.revParse("HEAD");
    sub.write("lib.txt", "dirty\n");

    const DiffPtr diff = gitDiff(parent, {});
    ASSERT_EQ(diff->type, Diff::FileType::submodule);
    const ChangedFile file(std::nullopt, "lib", Status::none, Status::modified, true);
    const auto loaded = SubmoduleDiffLoader::loadSubmoduleDiffContent(*diff, *moduleOf(parent), file, monitor);
    ASSERT_TRUE(loaded.ok()) << loaded.error().description().toStdString();
    const SubmoduleDiffContent& details = loaded.value()->details();

    // git prints the number of commits found only in before, a tab, then those only in after. Here
    // that is 0 and 3, so behind comes first in the comparison.
    const std::string counts = sub.git({"rev-list", "--left-right", "--count", before + "..." + after});
    EXPECT_EQ(std::to_string(details.behind) + "\t" + std::to_string(details.ahead) + "\n", counts);
    EXPECT_EQ(details.ahead, 3);
    EXPECT_EQ(details.srcSha->hexString().toStdString(), before);
    EXPECT_EQ(details.dstSha->hexString().toStdString(), after);
    EXPECT_EQ(details.changedFilePaths, QStringList{"lib.txt"});
    EXPECT_EQ(loaded.value()->changedFile().path(), "lib");
}

TEST(SubmoduleDiffLoader, SubprojectLines)
{
    const QString id(40, u'a');
    // The first case has 39 digits on the deleted side, the last has upper-case digits on the
    // added side, and both count as no id. Forty zeros get a different message from such a
    // malformed id.
    const struct {
        QStringList lines;
        SubChunk sub;
        std::optional<QString> error;
    } cases[] = {
        {{"Subproject commit " + id.left(39) + "\n"}, {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {}}, "Cannot find src/dst in submodule diff"},
        {{"Subproject commit " + QString(40, u'0') + "\n"}, {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {}}, "Cannot find chunk ranges in submodule diff"},
        {{"Subproject commit " + id.toUpper() + "\n"}, {{0, 0}, {0, 0}, {0, 1}, {1, 1}, {}}, "Cannot find src/dst in submodule diff"},
    };
    TestRepo repo;
    repo.commit("base", {{"p.txt", "p\n"}});
    krel::JobMonitor monitor;
    for (const auto& c : cases) {
        Diff diff;
        diff.lines = c.lines;
        diff.chunks = {Chunk{1, 1, 1, 1, std::nullopt, {c.sub}}};
        const auto result = SubmoduleDiffLoader::loadSubmoduleDiffContent(diff, *moduleOf(repo),
                                                                          changed("lib", false), monitor);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().text, *c.error);
    }
    Diff dirty;
    // git adds this suffix when the submodule has uncommitted changes; the id before it must still
    // be read.
    dirty.lines = {"Subproject commit " + id + "-dirty\n"};
    const auto found = SubmoduleDiffLoader::subprojectCommit(dirty, LineRange{0, 1});
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found.value()->hexString(), id);
    // An empty range, a side without lines, is a success that holds no commit, so it can be told
    // from a malformed line.
    EXPECT_FALSE(SubmoduleDiffLoader::subprojectCommit(dirty, LineRange{0, 0}).value());
}
