/*
 * Checks the lists of changed files against git's own diff-tree output for commits, a range and
 * the working directory, then feeds hand-made records straight to the parser. Both sides are
 * turned into the same short text, one string per file, so a difference in status, path, old path
 * or order fails the comparison. Submodules are not read from the repository here: the caller
 * passes the list, and the tests check which files get marked by it.
 */
#include "Git/Commands/Revision/RevisionChangedFiles.h"
#include "git/Support/HistoryFixture.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

using namespace krel;

using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

// join puts NUL between the records; the one added at the end closes the last, as in git's "-z"
// output. {"M", "x"} becomes M, NUL, x, NUL.
QString nul(const QStringList& records) { return records.join(QChar(u'\0')) + QChar(u'\0'); }

// "status path" or "status old -> new", one per file.
std::vector<std::string> describeChangedFiles(const std::vector<ChangedFile>& files)
{
    std::vector<std::string> out;
    for (const auto& file : files) {
        std::string text = ChangedFile::name(file.status()).toStdString() + " ";
        if (file.oldPath())
            text += file.oldPath()->toStdString() + " -> ";
        out.push_back(text + file.path().toStdString());
    }
    return out;
}

// git's own answer, read from "-z" output: a status and one or two paths per file.
std::vector<std::string> describeGitOutput(const std::string& output)
{
    std::vector<std::string> records;
    size_t start = 0;
    // Text after the last NUL would be dropped, but "-z" output ends every field with one.
    for (size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        records.push_back(output.substr(start, end - start));
    // The lookup uses at(), which throws on a letter missing from this table, so an unexpected
    // status cannot pass unnoticed.
    const std::map<char, std::string> names{{'A', "added"},   {'D', "deleted"}, {'M', "modified"},
                                            {'T', "typeChanged"}, {'R', "renamed"}, {'C', "copied"}};
    std::vector<std::string> out;
    for (size_t i = 0; i < records.size(); ++i) {
        // The first letter is enough: a rename or copy carries a similarity score after it, as in
        // "R087".
        const char letter = records[i][0];
        std::string text = names.at(letter) + " ";
        if (letter == 'R' || letter == 'C')
            text += records[++i] + " -> ";
        // The index stands on the status and moves over the paths inside the body. For "R100",
        // "old", "new" it goes from 0 to 2, and the loop's own step then lands on the next status
        // at 3.
        out.push_back(text + records[++i]);
    }
    return out;
}

} // namespace

TEST(RevisionChangedFiles, EveryCommitAgreesWithGit)
{
    HistoryFixture fixture;
    const auto module = moduleOf(fixture.repo);
    const std::vector<Submodule> submodules{{"lib", true}};
    for (const auto& commit : fixture.commits()) {
        const auto sha = *Sha::fromString(QByteArrayView(commit));
        const auto result = git::revisions::changedFiles(*module, RevisionDiffTarget::Revision(sha), submodules);
        ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
        // A merge is compared with its first parent.
        const bool merge = fixture.repo.lines({"rev-list", "--parents", "-n1", commit})[0].size() > 82;
        // The line holds the commit and its parents: 40 + 1 + 40 = 81 characters with one parent
        // and 122 with two, so the test for more than 82 picks out merges. For the others, --root
        // lists the first commit against an empty tree, and --no-commit-id drops the leading id,
        // which would otherwise be read as a status.
        const std::string expected =
            merge ? fixture.repo.git({"diff-tree", "-r", "-M", "--name-status", "-z", commit + "^1", commit})
                  : fixture.repo.git({"diff-tree", "-r", "-M", "--name-status", "--root", "--no-commit-id", "-z", commit});
        EXPECT_EQ(describeChangedFiles(result.value()), describeGitOutput(expected)) << commit;
        for (const auto& file : result.value())
            EXPECT_EQ(file.isSubmodule(), file.path() == "lib");
    }
}

TEST(RevisionChangedFiles, RangeAndWorkingDirectory)
{
    HistoryFixture fixture;
    const auto module = moduleOf(fixture.repo);
    const auto head = *Sha::fromString(QByteArrayView(fixture.repo.revParse("HEAD")));
    const auto root = *Sha::fromString(QByteArrayView(fixture.repo.revParse("HEAD~5")));
    // The range takes the newer commit first, while diff-tree below takes the older one first.
    // Swapping just one pair would turn additions into deletions.
    const auto range = git::revisions::changedFiles(*module, RevisionDiffTarget::Range(head, root), {});
    ASSERT_TRUE(range.ok());
    EXPECT_EQ(describeChangedFiles(range.value()),
              describeGitOutput(fixture.repo.git({"diff-tree", "-r", "-M", "--name-status", "-z", "HEAD~5", "HEAD"})));

    fixture.repo.write("a.txt", "edited\n");
    fixture.repo.remove("dir/b c.txt");
    // Compares the files on disk with head, so the edit and the removal show up without a commit.
    const auto work = git::revisions::changedFiles(*module, RevisionDiffTarget::WorkingDirectory(head), {});
    ASSERT_TRUE(work.ok());
    EXPECT_EQ(describeChangedFiles(work.value()), (std::vector<std::string>{"modified a.txt", "deleted dir/b c.txt"}));

    const auto missing = git::revisions::changedFiles(
        *module, RevisionDiffTarget::Revision(*Sha::fromString(QStringView(QString(40, u'1')))), {});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::gitUnknownError);
}

TEST(RevisionChangedFilesParser, Records)
{
    const std::vector<Submodule> submodules{{"lib", true}, {"Sub", true}};
    // Paths may contain spaces and line breaks because NUL alone ends a field. A record that is
    // left out must still take its path with it: after "U", the word "conflict" would otherwise be
    // read as the next status.
    struct Case {
        QString output;
        std::vector<std::string> files;
    } cases[] = {
        {QString(), {}},
        {nul({"M", "a b.txt", "A", "new\nline", "D", "gone", "T", "link"}),
         {"modified a b.txt", "added new\nline", "deleted gone", "typeChanged link"}},
        {nul({"R087", "old.txt", "new.txt", "C100", "src", "copy"}),
         {"renamed old.txt -> new.txt", "copied src -> copy"}},
        // Consecutive separators are skipped; unmerged and unknown records are left out.
        {QString(QChar(0)) + nul({"M", "x"}) + QChar(0) + QChar(0) + nul({"U", "conflict", "X", "odd", "A", "y"}),
         {"modified x", "added y"}},
        // A record cut short keeps what came before it.
        {nul({"A", "first", "R100", "only-one"}), {"added first"}},
    };
    for (const auto& c : cases) {
        const auto result = git::revisions::parseChangedFiles(c.output, submodules);
        // Empty and truncated output still give a successful result, with whatever files could be
        // read.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(describeChangedFiles(result.value()), c.files) << c.output.toStdString();
    }
}

TEST(RevisionChangedFilesParser, SubmodulesAndDerivedFields)
{
    // Has to exist before the parser runs to catch the warning checked at the end.
    LogCapture log(krel::LogLevel::Warning);
    const auto result = git::revisions::parseChangedFiles(
        nul({"M", "lib", "M", "LIB", "R100", "old", "Sub", "U", "u"}), {{"lib", true}, {"Sub", true}});
    const auto& files = result.value();
    // Four records give three files: the unmerged "u" is left out and leaves a warning instead.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].isSubmodule());
    EXPECT_FALSE(files[1].isSubmodule()); // case matters
    // A rename never counts as a submodule, and is both staged and new.
    EXPECT_FALSE(files[2].isSubmodule());
    EXPECT_TRUE(files[2].staged());
    EXPECT_TRUE(files[2].isNew());
    EXPECT_EQ(files[2].changeType(), ChangedFile::ChangeType::renamed);
    EXPECT_EQ(files[0].workingDirectoryStatus(), Status::none);
    EXPECT_TRUE(log.messages(krel::LogLevel::Warning).contains("Unknown changeType 'unmerged'"));
}
