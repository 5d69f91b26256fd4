/*
 * Reads commit details from real repositories and compares them with what git show prints for the
 * same commit. The full details add the list of changed files, which is checked for an ordinary
 * commit, a merge, a root and an empty commit. The parser is also given hand-made records, to see
 * what it accepts and what it logs when it refuses. The last test passes a job that is already
 * canceled.
 */
#include "Git/Commands/Revision/ReadRevisionDetails.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;
using krel::ResultError;

namespace revisiondetails {

// Lets git print a single placeholder. --no-patch keeps the diff out, but git still ends the text
// with a line break of its own.
std::string field(TestRepo& repo, const std::string& placeholder, const std::string& rev)
{
    return repo.git({ "show", "--no-patch", "--format=" + placeholder, rev });
}

// The details agree with what git prints for the same commit, field by field.
void expectAgreesWithGit(TestRepo& repo, const std::string& rev, const RevisionDetails& details)
{
    // Cuts at the first line break, which suits values of one line. An empty value, such as the
    // parents of a root commit, comes out as an empty string.
    auto line = [&](const char* placeholder) {
        std::string text = field(repo, placeholder, rev);
        return text.substr(0, text.find('\n'));
    };
    EXPECT_EQ(details.sha().hexString().toStdString(), line("%H"));
    // %aN and %aE, like %cN and %cE, apply the mailmap, so the details must hold mapped names too.
    EXPECT_EQ(details.header().author.name.toStdString(), line("%aN"));
    EXPECT_EQ(details.header().author.email.toStdString(), line("%aE"));
    EXPECT_EQ(std::to_string(details.header().authorDate.toSecsSinceEpoch()), line("%at"));
    EXPECT_EQ(details.committer().name.toStdString(), line("%cN"));
    EXPECT_EQ(details.committer().email.toStdString(), line("%cE"));
    EXPECT_EQ(std::to_string(details.committerDate().toSecsSinceEpoch()), line("%ct"));
    std::string parents;
    for (const auto& parent : details.parents())
        parents += (parents.empty() ? "" : " ") + parent.hexString().toStdString();
    EXPECT_EQ(parents, line("%P"));
    // git's output runs on past the message by the line break it adds, so it is cut to the
    // message's length. That length counts UTF-16 units and the cut counts bytes; they agree
    // because the messages here are ASCII.
    EXPECT_EQ(
        details.header().message.toStdString(), field(repo, "%B", rev).substr(0, details.header().message.size()));
}

// Writes a rename as "renamed old -> new" and other changes as the status and the path.
std::vector<std::string> names(const std::vector<ChangedFile>& files)
{
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(ChangedFile::name(file.status()).toStdString() + " "
            + (file.oldPath() ? file.oldPath()->toStdString() + " -> " : "") + file.path().toStdString());
    return out;
}

} // namespace revisiondetails

using namespace revisiondetails;

TEST(RevisionDetails, AgreesWithGitForRootOrdinaryAndMergeCommits)
{
    TestRepo repo;
    // Maps the address the test commits are made with to another name and address. The file goes
    // into the root commit, so it is present on both branches.
    repo.write(".mailmap", "Mapped Name <mapped@example.com> <test@krel.invalid>\n");
    const std::string root = repo.commit("root\n", { { "a.txt", "a\n" }, { "moved.txt", "content to move\n" } });
    repo.branch("side");
    repo.remove("moved.txt");
    // The text of moved.txt returns unchanged under a new path, so git can pair the removed file
    // with the added one as a rename.
    const std::string ordinary = repo.commit("subject\n\nbody line\n",
        { { "a.txt", "a2\n" }, { "ä.txt", "new\n" }, { "dir/renamed file.txt", "content to move\n" } });
    repo.checkout("side");
    repo.commit("side\n", { { "side.txt", "s\n" } });
    repo.checkout("main");
    const std::string merge = repo.merge({ "side" }, "merge side");
    const auto module = moduleOf(repo);

    for (const auto& rev : { root, ordinary, merge }) {
        SCOPED_TRACE(rev);
        const auto details = git::revisions::details(*module, shaOf(repo, rev));
        ASSERT_TRUE(details.ok()) << details.error().description().toStdString();
        expectAgreesWithGit(repo, rev, *details.value());
    }
    const auto rootDetails = git::revisions::details(*module, shaOf(repo, root)).value();
    EXPECT_TRUE(rootDetails->parents().empty());
    // The line break that ends a one-line message does not count as a body.
    EXPECT_FALSE(rootDetails->header().hasBody);
    EXPECT_EQ(rootDetails->header().author, (UserIdentity { "Mapped Name", "mapped@example.com" }));

    const auto full = git::revisions::fullDetails(*module, shaOf(repo, ordinary), {}, nullptr);
    ASSERT_TRUE(full.ok()) << full.error().description().toStdString();
    EXPECT_TRUE(full.value()->revisionDetails()->header().hasBody);
    EXPECT_EQ(full.value()->revisionDetails()->header().message, "subject\n\nbody line\n");
    // Ordered by the bytes of the new path: "ä" begins with 0xc3 in UTF-8 and so follows the ASCII
    // names.
    EXPECT_EQ(names(full.value()->changedFiles()),
        (std::vector<std::string> { "modified a.txt", "renamed moved.txt -> dir/renamed file.txt", "added ä.txt" }));

    // A merge lists its changes against the first parent only.
    const auto fullMerge = git::revisions::fullDetails(*module, shaOf(repo, merge), {}, nullptr);
    ASSERT_TRUE(fullMerge.ok());
    EXPECT_EQ(fullMerge.value()->revisionDetails()->parents().size(), 2u);
    // Against the second parent the list would instead show what main had changed since the split.
    EXPECT_EQ(names(fullMerge.value()->changedFiles()), std::vector<std::string> { "added side.txt" });

    // A root has no parent to compare with, so its whole tree is listed as added.
    const auto fullRoot = git::revisions::fullDetails(*module, shaOf(repo, root), {}, nullptr);
    ASSERT_TRUE(fullRoot.ok());
    EXPECT_EQ(names(fullRoot.value()->changedFiles()),
        (std::vector<std::string> { "added .mailmap", "added a.txt", "added moved.txt" }));
}

TEST(RevisionDetails, AnEmptyCommitHasNoFiles)
{
    TestRepo repo;
    repo.commit("base", { { "f.txt", "1\n" } });
    repo.commit("empty");
    const auto empty = git::revisions::fullDetails(*moduleOf(repo), shaOf(repo, "HEAD"), {}, nullptr);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value()->changedFiles().empty());
    EXPECT_EQ(empty.value()->revisionDetails()->header().message, "empty\n");
}

TEST(RevisionDetails, ParseRejectsMalformedFields)
{
    const QString sha(40, u'a');
    const QString parentA(40, u'b'), upper(40, u'C');
    // "|" stands for NUL.
    const auto record = [](QString text) { return text.replace(u'|', QChar(u'\0')); };
    // The first row shows the layout: id, then name, address and date of the author, the same
    // three for the committer, the parents and the message, each closed by NUL. The failing rows
    // break one thing each: a date that is no number, an id of 64 digits, and a message without
    // its closing NUL.
    struct Case {
        QString text;
        bool parses;
        QString log;
    } cases[] = {
        { record(sha + "|n|e|1|c|ce|2|" + parentA + " " + upper + "|msg|"), true, {} },
        { record(sha + "|n|e|x|c|ce|2||msg|"), false, "Cannot parse revision details dates" },
        { record(QString(64, u'a') + "|n|e|1|c|ce|2||msg|"), false, "Cannot parse revision details sha" },
        { record(sha + "|n|e|1|c|ce|2|msg"), false, "Cannot parse revision details output: '" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A new capture per case, so the first message below comes from this row.
        LogCapture log;
        qsizetype position = 0;
        const auto details = git::revisions::parseDetails(c.text, position);
        EXPECT_EQ(details != nullptr, c.parses);
        if (details) {
            // The upper-case id is no parent.
            EXPECT_EQ(details->parents(), std::vector<Sha> { *Sha::fromString(QStringView(parentA)) });
            EXPECT_FALSE(details->header().hasBody);
        } else {
            ASSERT_FALSE(log.messages().isEmpty());
            // Just the start is compared, since the message for unreadable output goes on after
            // the opening quote.
            EXPECT_TRUE(log.messages().front().startsWith(c.log));
        }
    }
}

TEST(RevisionDetails, CanceledJobGivesCanceled)
{
    TestRepo repo;
    repo.commit("one", { { "f.txt", "1\n" } });
    const auto monitor = std::make_shared<krel::JobMonitor>();
    // Canceled before the call, so the outcome does not depend on timing.
    monitor->cancel();
    const auto result = git::revisions::fullDetails(*moduleOf(repo), shaOf(repo, "HEAD"), {}, monitor);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ResultError::Kind::canceled);
}
