#include "Git/Patch/PartialDiff.h"
#include "Git/Patch/PatchParser.h"
#include "Git/Patch/UnifiedDiffExporter.h"
#include "support/TestRepo.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>

using namespace krel;

using krel::test::TestRepo;

namespace {

using Flag = SubChunk::NoNewLineAtEndOfFile;

// A file's line with its newline, and whether the file ends there without one.
struct FileLine {
    QString text;
    bool noNewline = false;
};

QString joinedLines(const std::vector<FileLine>& lines)
{
    QString text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += i + 1 == lines.size() && lines[i].noNewline ? lines[i].text.chopped(1) : lines[i].text;
    return text;
}

std::vector<FileLine> fileLines(const QString& text)
{
    std::vector<FileLine> lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype newline = text.indexOf(u'\n', start);
        if (newline < 0) {
            lines.push_back({text.mid(start) + u'\n', true});
            break;
        }
        lines.push_back({text.mid(start, newline + 1 - start)});
        start = newline + 1;
    }
    return lines;
}

// What the file a patch of chosen lines applies to should become, worked out on the file
// itself: inside each block the lines of that file stay in their order, less the chosen ones,
// and the chosen lines of the other side come in as one run, after the last chosen line of
// this file or, with none chosen, where the diff has them.
QString expectedText(const Diff& diff, PartialDiffMode mode, const std::set<qint64>& chosen, const QString& target)
{
    const std::vector<FileLine> file = fileLines(target);
    const bool stage = mode == PartialDiffMode::stage;
    std::vector<FileLine> result;
    size_t next = 0; // the next line of the file to copy
    for (const Chunk& chunk : diff.chunks) {
        const qint64 start = stage ? chunk.fromStart : chunk.toStart;
        const qint64 length = stage ? chunk.fromLength : chunk.toLength;
        const size_t first = size_t(length > 0 ? start - 1 : start);
        for (; next < first; ++next)
            result.push_back(file[next]);
        next = first + size_t(length);
        for (const SubChunk& sub : chunk.subChunks) {
            auto lineAt = [&](qint64 i, const LineRange& range, Flag::Member member) {
                return FileLine{diff.lines[i], i == range.end - 1 && sub.noNewLineAtEndOfFile.contains(member)};
            };
            for (qint64 i = sub.preContext.start; i < sub.preContext.end; ++i)
                result.push_back(lineAt(i, sub.preContext, Flag::postContext));
            const LineRange own = stage ? sub.deleted : sub.added;
            const LineRange other = stage ? sub.added : sub.deleted;
            const Flag::Member ownFlag = stage ? Flag::deleted : Flag::added;
            const Flag::Member otherFlag = stage ? Flag::added : Flag::deleted;
            std::vector<FileLine> incoming;
            for (qint64 i = other.start; i < other.end; ++i)
                if (chosen.count(i))
                    incoming.push_back(lineAt(i, other, otherFlag));
            std::optional<size_t> insertAt;
            if (mode == PartialDiffMode::unstage)
                insertAt = result.size();
            for (qint64 i = own.start; i < own.end; ++i) {
                if (chosen.count(i)) {
                    if (mode != PartialDiffMode::unstage)
                        insertAt = result.size();
                    continue;
                }
                result.push_back(lineAt(i, own, ownFlag));
            }
            if (!insertAt)
                insertAt = mode == PartialDiffMode::stage ? result.size() : result.size() - size_t(own.size());
            result.insert(result.begin() + qsizetype(*insertAt), incoming.begin(), incoming.end());
            for (qint64 i = sub.postContext.start; i < sub.postContext.end; ++i)
                result.push_back(lineAt(i, sub.postContext, Flag::postContext));
        }
    }
    for (; next < file.size(); ++next)
        result.push_back(file[next]);
    return joinedLines(result);
}

std::vector<qint64> changedLines(const Diff& diff)
{
    std::vector<qint64> lines;
    for (const Chunk& chunk : diff.chunks)
        for (const SubChunk& sub : chunk.subChunks)
            for (const LineRange& range : {sub.deleted, sub.added})
                for (qint64 i = range.start; i < range.end; ++i)
                    lines.push_back(i);
    return lines;
}

// Whether the index file lists `path` with the blob `expectedId` (none: does not list it), read
// from the file itself: asking git costs a run for each of the hundreds of subsets. False too
// when the file is in a form this does not read (index version 4, other hashes), so that the
// caller asks git after all.
bool indexConfirmsBlob(const std::string& index, std::string_view path, const std::optional<std::string>& expectedId)
{
    const auto number = [&](size_t at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | static_cast<unsigned char>(index[at + size_t(i)]);
        return value;
    };
    if (index.size() < 12 || index.compare(0, 4, "DIRC") != 0)
        return false;
    const quint32 version = number(4, 4);
    if (version != 2 && version != 3)
        return false;
    constexpr size_t statBytes = 40, idBytes = 20;
    size_t at = 12;
    for (quint32 entry = number(8, 4); entry > 0; --entry) {
        const size_t start = at;
        if (at + statBytes + idBytes + 2 > index.size())
            return false;
        const std::string id = QByteArray::fromRawData(index.data() + at + statBytes, idBytes).toHex().toStdString();
        const quint32 flags = number(at + statBytes + idBytes, 2);
        at += statBytes + idBytes + 2 + (version == 3 && (flags & 0x4000) ? 2 : 0);
        const size_t end = index.find('\0', at);
        if (end == std::string::npos)
            return false;
        if (std::string_view(index).substr(at, end - at) == path)
            return id == expectedId;
        at = start + (end - start + 8) / 8 * 8; // the entry is padded with NULs to a multiple of eight
    }
    return !expectedId;
}

std::string blobIdOf(const std::string& content)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray("blob " + QByteArray::number(qsizetype(content.size())) + '\0'));
    hash.addData(QByteArray::fromStdString(content));
    return hash.result().toHex().toStdString();
}

struct PartialFixture {
    const char* name;
    std::optional<QString> committed; // none: the file is new
    std::optional<QString> changed;   // none: the file is deleted
    int context = 3;
};

// Blocks alike except for the line before each: with one line of context, a hunk placed at
// the wrong height changes another block.
QString separatedBlocks(const QString& thirdMiddle)
{
    return "s1\na\nb\nc\ns2\na\nb\nc\ns3\na\n" + thirdMiddle + "c\ns4\na\nb\nc\ns5\n";
}

const PartialFixture partialFixtures[] = {
    {"replaced block", "1\n2\n3\n4\n5\n6\n", "1\nX\nY\n5\n6\n"},
    {"insertions and a deletion apart", "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\n",
     "a\nnew\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nm\nend\n"},
    {"last line gains a newline and a follower", "a\nb\nc", "a\nB\nc\nd\n"},
    {"both sides end without newline", "p\nq\nr", "p\nQ\nR"},
    {"repeated blocks", "top\n" + separatedBlocks("b\n"), "top\nn1\nn2\nn3\n" + separatedBlocks("B\n"), 1},
    {"block made like the others", "top\n" + separatedBlocks("old\n"), "top\nn1\nn2\nn3\n" + separatedBlocks("b\n"), 1},
    {"new file", std::nullopt, "one\ntwo\nthree\n"},
    {"deleted file", "one\ntwo\nthree\n", std::nullopt},
};

class PartialDiffWithGit : public testing::TestWithParam<PartialFixture> {
protected:
    // The diff git prints for the file, staged or not.
    Diff diffOf(TestRepo& repo, bool cached)
    {
        std::vector<std::string> args{"diff", "--full-index", "--unified=" + std::to_string(GetParam().context)};
        if (cached)
            args.push_back("--cached");
        const auto patch = PatchParser().parse(QString::fromStdString(repo.git(args)), "a/", "b/");
        EXPECT_TRUE(patch.ok() && patch.value()->diffs.size() == 1);
        return patch.ok() && !patch.value()->diffs.empty() ? *patch.value()->diffs.front() : Diff{};
    }

    void setChanged(TestRepo& repo)
    {
        if (GetParam().changed)
            repo.write("f.txt", GetParam().changed->toStdString());
        else
            repo.remove("f.txt");
    }

    // The index's file is the expected text, asking git only where the index file cannot tell.
    void expectIndexText(TestRepo& repo, const std::string& expected, const std::string& patch)
    {
        const std::optional<std::string> id = expected == "<absent>" ? std::nullopt : std::optional(blobIdOf(expected));
        if (!indexConfirmsBlob(krel::test::fileBytes(repo.gitDir() + "/index"), "f.txt", id)) {
            EXPECT_EQ(indexText(repo), expected) << patch;
        }
    }
    std::string indexText(TestRepo& repo)
    {
        const auto shown = repo.tryGit({"show", ":f.txt"});
        return shown.exitCode == 0 ? shown.out : "<absent>";
    }
    std::string workTreeText(TestRepo& repo)
    {
        return std::filesystem::exists(repo.file("f.txt")) ? krel::test::fileBytes(repo.file("f.txt")) : "<absent>";
    }
};

} // namespace

// Every subset of the changed lines, in every mode, applied by git: the patch applies and leaves
// the index and the work tree exactly as expected.
TEST_P(PartialDiffWithGit, EverySubsetAppliesExactly)
{
    const PartialFixture& fixture = GetParam();
    TestRepo repo;
    repo.commit("base", {{"other.txt", "o\n"}});
    if (fixture.committed)
        repo.commit("file", {{"f.txt", fixture.committed->toStdString()}});
    const std::string committed = fixture.committed ? fixture.committed->toStdString() : "<absent>";
    const std::string changed = fixture.changed ? fixture.changed->toStdString() : "<absent>";
    const std::string indexFile = repo.gitDir() + "/index";

    // Staging and discarding start from the change in the work tree; a new file is not tracked
    // yet, so only unstaging sees it.
    setChanged(repo);
    const bool tracked = fixture.committed.has_value();
    const Diff unstaged = tracked ? diffOf(repo, false) : Diff{};
    repo.git({"add", "-A"});
    const Diff staged = diffOf(repo, true);
    const std::string stagedIndex = krel::test::fileBytes(indexFile);
    repo.git({"reset", "-q"});
    const std::string unstagedIndex = krel::test::fileBytes(indexFile);

    struct Run {
        PartialDiffMode mode;
        const Diff* diff;
        std::vector<std::string> apply;
        const std::string* index; // the index the patch starts from
    };
    std::vector<Run> runs{{PartialDiffMode::unstage, &staged, {"--cached", "-R"}, &stagedIndex}};
    if (tracked) {
        runs.push_back({PartialDiffMode::stage, &unstaged, {"--cached"}, &unstagedIndex});
        runs.push_back({PartialDiffMode::discard, &unstaged, {}, &unstagedIndex});
    }
    for (const Run& run : runs) {
        const std::vector<qint64> changes = changedLines(*run.diff);
        ASSERT_LE(changes.size(), 8u);
        const QString target = run.mode == PartialDiffMode::stage ? fixture.committed.value_or("")
                                                                   : fixture.changed.value_or("");
        krel::test::writeFile(indexFile, *run.index);
        for (unsigned mask = 1; mask < (1u << changes.size()); ++mask) {
            std::set<qint64> chosen;
            for (size_t bit = 0; bit < changes.size(); ++bit)
                if (mask & (1u << bit))
                    chosen.insert(changes[bit]);
            SCOPED_TRACE("mode " + std::to_string(int(run.mode)) + " subset " + std::to_string(mask));

            const std::vector<qint64> selection(chosen.begin(), chosen.end());
            const DiffPtr partial = partialDiff(*run.diff, run.mode, selection);
            ASSERT_TRUE(partial);
            const std::string data = UnifiedDiffExporter::exportData(*partial)->toStdString();
            std::vector<std::string> apply{"apply"};
            apply.insert(apply.end(), run.apply.begin(), run.apply.end());
            apply.push_back("-");
            // git applies all of a patch or nothing.
            const auto applied = repo.tryGit(apply, data);
            ASSERT_EQ(applied.exitCode, 0) << applied.err << data;

            std::string expected = expectedText(*run.diff, run.mode, chosen, target).toStdString();
            // Staging every line of a deleted file deletes it.
            if (run.mode == PartialDiffMode::stage && !fixture.changed && chosen.size() == changes.size())
                expected = "<absent>";
            if (run.mode == PartialDiffMode::discard) {
                EXPECT_EQ(workTreeText(repo), expected) << data;
                setChanged(repo);
            } else {
                expectIndexText(repo, expected, data);
                krel::test::writeFile(indexFile, *run.index);
            }
        }
        // Index patches leave the work tree alone, work-tree patches the index.
        EXPECT_EQ(workTreeText(repo), changed);
        EXPECT_EQ(indexText(repo), run.mode == PartialDiffMode::unstage ? changed : committed);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PartialDiffWithGit, testing::ValuesIn(partialFixtures),
                         [](const testing::TestParamInfo<PartialFixture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
