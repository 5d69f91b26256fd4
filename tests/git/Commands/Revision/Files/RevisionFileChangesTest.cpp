/*
 * Tests the diff of one file between two states of a repository, and the parsing of LFS pointer
 * texts. The diff test builds a short history and asks fileDiff for a single commit, a range and
 * the working directory, varying context lines and the whole-file switch; parsed unwraps each
 * result for inspection. The pointer test runs texts through LfsPointer::parse and isPointerText
 * and watches the log for warnings.
 */
#include "Git/Commands/Revision/Files/FileDiff.h"
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "Git/Diff/ParsedDiffContent.h"
#include "Git/Patch/LfsPointer.h"
#include "git/Support/GermanGitMessages.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;
using Status = ChangedFile::Status;

namespace filechanges {

// Builds an entry as a committed change has it: the status goes into the staged slot and the
// unstaged one stays none.
ChangedFile committed(const QString& path, Status status, std::optional<QString> oldPath = std::nullopt)
{
    return ChangedFile(std::move(oldPath), path, status, Status::none, false);
}

// Returns null after recording a failure, so callers must test the pointer before they use it. A
// parsed result may also hold no diff, which is why most callers check content and diff().
std::shared_ptr<const ParsedDiffContent> parsed(const krel::GitResult<DiffContentPtr>& result)
{
    if (!result.ok()) {
        ADD_FAILURE() << result.error().description().toStdString();
        return nullptr;
    }
    auto content = std::dynamic_pointer_cast<const ParsedDiffContent>(result.value());
    EXPECT_NE(content, nullptr);
    return content;
}

std::string pointerText(char digit, int size)
{
    return "version https://git-lfs.github.com/spec/v1\noid sha256:" + std::string(64, digit) + "\nsize "
        + std::to_string(size) + "\n";
}

} // namespace filechanges

using namespace filechanges;

TEST(RevisionFileChanges, DiffsOfCommitsRangesAndTheWorkingDirectory)
{
    TestRepo repo;
    std::string lines;
    for (int i = 1; i <= 30; ++i)
        lines += "line " + std::to_string(i) + "\n";
    const std::string root = repo.commit("root", { { "f.txt", lines }, { "old name.txt", lines } });
    repo.remove("old name.txt");
    std::string changed = lines;
    // The newline in the search text matters: without it the place and length would not cover the
    // full line, and 7 and 8 are the lengths including it.
    changed.replace(changed.find("line 2\n"), 7, "LINE 2\n");
    changed.replace(changed.find("line 29\n"), 8, "LINE 29\n");
    const std::string second = repo.commit("second", { { "f.txt", changed }, { "new name.txt", lines } });
    // Leaves f.txt alone, so that HEAD and the second commit hold the same version of it.
    repo.commit("third", { { "other.txt", "x\n" } });
    repo.write("f.txt", changed + "in the work tree\n");
    const auto module = moduleOf(repo);
    const ChangedFile file = committed("f.txt", Status::modified);

    for (const bool german : { false, true }) {
        // The root commit has no parent: its files and diff are taken against the empty tree, and
        // that is no error, whatever language git speaks.
        SCOPED_TRACE(german ? "git in German" : "git in English");
        // Lives for one pass of the loop, so German messages are in force only during the second
        // pass.
        std::optional<GermanGitMessages> language;
        if (german)
            language.emplace();
        LogCapture log(krel::LogLevel::Error);
        const RevisionDiffTarget::Revision rootTarget(shaOf(repo, root));
        const auto files = git::revisions::changedFiles(*module, rootTarget, {});
        ASSERT_TRUE(files.ok()) << files.error().description().toStdString();
        EXPECT_EQ(files.value().size(), 2u);
        const auto content = parsed(git::revisions::fileDiff(module, rootTarget, committed("f.txt", Status::added), 3,
            false, false, nullptr));
        ASSERT_TRUE(content && content->diff());
        EXPECT_FALSE(content->diff()->oldFilepath);
        // All 30 lines appear as added, and there is no old path because the file has no earlier
        // version.
        EXPECT_EQ(content->diff()->lines.size(), 30);
        EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join(u'\n').toStdString();
    }

    const auto hunks = parsed(git::revisions::fileDiff(
        module, RevisionDiffTarget::Revision(shaOf(repo, second)), file, 3, false, false, nullptr));
    ASSERT_TRUE(hunks && hunks->diff());
    EXPECT_EQ(hunks->diff()->chunks.size(), 2u);
    EXPECT_FALSE(hunks->entireFile());
    const auto whole = parsed(
        git::revisions::fileDiff(module, RevisionDiffTarget::Revision(shaOf(repo, second)), file, 3, false, true, nullptr));
    ASSERT_TRUE(whole && whole->diff());
    EXPECT_EQ(whole->diff()->chunks.size(), 1u);
    // 28 unchanged lines, 2 removed and 2 added make 32, in a single chunk since the whole file is
    // shown.
    EXPECT_EQ(whole->diff()->lines.size(), 32);
    EXPECT_TRUE(whole->entireFile());

    const auto renamed = parsed(git::revisions::fileDiff(module, RevisionDiffTarget::Revision(shaOf(repo, second)),
        committed("new name.txt", Status::renamed, "old name.txt"), 3, false, false, nullptr));
    ASSERT_TRUE(renamed && renamed->diff());
    EXPECT_EQ(renamed->diff()->oldFilepath, "old name.txt");
    EXPECT_EQ(renamed->diff()->newFilepath, "new name.txt");
    // Both names hold the same 30 lines, hence full similarity.
    EXPECT_EQ(renamed->diff()->similarity, 100);

    // Unchanged between the two ends of the range: no diff at all.
    const auto none = parsed(git::revisions::fileDiff(
        module, RevisionDiffTarget::Range(shaOf(repo, "HEAD"), shaOf(repo, second)), file, 3, false, false, nullptr));
    // The content object exists although its diff is null: an unchanged file is a success with
    // nothing to show, not an error.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->diff(), nullptr);
    const auto range = parsed(git::revisions::fileDiff(
        module, RevisionDiffTarget::Range(shaOf(repo, "HEAD"), shaOf(repo, root)), file, 0, false, false, nullptr));
    ASSERT_TRUE(range && range->diff());
    // The first argument of Range is the newer end and the second the older one. With no context
    // lines the two changes still form two chunks.
    EXPECT_EQ(range->diff()->chunks.size(), 2u);

    const auto workTree = parsed(git::revisions::fileDiff(
        module, RevisionDiffTarget::WorkingDirectory(shaOf(repo, second)), file, 0, false, false, nullptr));
    ASSERT_TRUE(workTree && workTree->diff());
    // The work tree differs from the second commit by one appended line, and with zero context
    // nothing else is listed.
    EXPECT_EQ(workTree->diff()->lines, QStringList { "in the work tree\n" });

    const auto monitor = std::make_shared<krel::JobMonitor>();
    // Cancelled before the call, so the query must report the cancellation instead of delivering a
    // diff.
    monitor->cancel();
    const auto canceled = git::revisions::fileDiff(
        module, RevisionDiffTarget::Revision(shaOf(repo, second)), file, 3, false, false, monitor);
    ASSERT_FALSE(canceled.ok());
    EXPECT_EQ(canceled.error().kind, ResultError::Kind::canceled);
}

TEST(RevisionFileChanges, LfsPointerTexts)
{
    const QString valid = qs(pointerText('a', 123));
    struct Case {
        QString text;
        std::optional<LfsPointer> pointer;
        bool warns;
    } cases[] = {
        { valid, LfsPointer { QString(64, u'a'), 123 }, false },
        { QString(valid).replace("\noid", "\n\noid"), LfsPointer { QString(64, u'a'), 123 }, false },
        { valid + "extra line\n", std::nullopt, true },
        { QString(valid).replace("\n", "\r\n"), std::nullopt, false },
        { QString(valid).replace("size 123", "size many"), std::nullopt, false },
        // The id names a file in the object store: nothing but 64 lowercase hexadecimal digits.
        { QString(valid).replace(QString(64, u'a'), "../../../../etc/passwd"), std::nullopt, false },
        { QString(valid).replace(QString(64, u'a'), QString(64, u'A')), std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        LogCapture log(krel::LogLevel::Warning);
        EXPECT_EQ(LfsPointer::parse(c.text), c.pointer);
        EXPECT_EQ(!log.messages().isEmpty(), c.warns);
    }

    // These markers are 54 characters long, so 66 more reach 120, one too few. Lengths from 121 to
    // 1023 qualify, and the last check shows that length without the markers is not enough.
    const QString markers = "version https://git-lfs.github.com/spec/v1\noid sha256:";
    EXPECT_FALSE(LfsPointer::isPointerText(markers + QString(120 - markers.size(), u'x')));
    EXPECT_TRUE(LfsPointer::isPointerText(markers + QString(121 - markers.size(), u'x')));
    EXPECT_TRUE(LfsPointer::isPointerText(markers + QString(1023 - markers.size(), u'x')));
    EXPECT_FALSE(LfsPointer::isPointerText(markers + QString(1024 - markers.size(), u'x')));
    EXPECT_FALSE(LfsPointer::isPointerText(QString(200, u'x')));
}
