/*
 * Checks how the changes of an amended commit are taken back out of the index. One test commits a
 * parent and a child in a real repository, passes the child's staged list from amendedChanges to
 * unstageAmended and compares the resulting index with the parent's tree. The other feeds
 * hand-made entries to amendedIndexRecords, so the exact bytes of the NUL-terminated index records
 * are pinned without running git.
 */
#include "Git/Commands/RepositoryStatus/AmendedChanges.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;

using namespace krel::test;
using krel::JobMonitorState;
using Status = ChangedFile::Status;

namespace {

void makeExecutable(TestRepo& repo, const std::string& path)
{
    using std::filesystem::perms;
    std::filesystem::permissions(repo.file(path), perms::owner_exec | perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add);
}

} // namespace

TEST(UpdateIndexInfo, UnstagingWhileAmendingRestoresTheParentsEntriesWithTheirModes)
{
    TestRepo repo;
    repo.write("tool.sh", "#!/bin/sh\n");
    repo.write("old.sh", "#!/bin/sh\necho old\n");
    repo.write("mode.sh", "echo\n");
    repo.write("text.txt", "one\n");
    std::filesystem::create_symlink("text.txt", repo.file("link"));
    makeExecutable(repo, "tool.sh");
    makeExecutable(repo, "old.sh");
    repo.commit("parent");
    repo.git({"rm", "-q", "tool.sh", "link"});
    repo.git({"mv", "old.sh", "new.sh"});
    makeExecutable(repo, "mode.sh");
    repo.write("text.txt", "two\n");
    repo.write("added.txt", "new\n");
    repo.commit("amended");
    const auto module = moduleOf(repo);
    const auto staged = git::status::amendedChanges(*module, {});
    ASSERT_TRUE(staged.ok());
    // Six entries: tool.sh and link deleted, old.sh renamed to new.sh, mode.sh changed in mode
    // alone, text.txt modified and added.txt added. The rename counts once because the content is
    // identical.
    ASSERT_EQ(staged.value().size(), 6u);

    const auto monitor = newMonitor();
    const auto result = git::workingDirectory::unstageAmended(*module, staged.value(), monitor);

    ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
    // write-tree hashes the index as it stands, so equality with the parent's tree proves names,
    // contents and modes at once; a lost executable bit or symlink mode would give another id.
    EXPECT_EQ(repo.git({"write-tree"}), repo.git({"rev-parse", "HEAD^^{tree}"}));
    EXPECT_EQ(monitor->progressMessage(), QStringLiteral("unstaged"));
}

TEST(UpdateIndexInfo, RecordsOnlyForStagedEntriesWithObjectAndMode)
{
    const QString object(40, u'a');
    // The first three entries yield no record: not staged, no object, no mode. An all-zero object
    // means the path did not exist before, so it is removed with mode 0.
    const std::vector<ChangedFile> entries{
        ChangedFile(std::nullopt, "not staged", Status::none, Status::modified, false, object, "100644"),
        ChangedFile(std::nullopt, "no object", Status::modified, Status::none, false, std::nullopt, "100644"),
        ChangedFile(std::nullopt, "no mode", Status::modified, Status::none, false, object, std::nullopt),
        ChangedFile(std::nullopt, "m", Status::modified, Status::none, false, object, "100755"),
        ChangedFile(std::nullopt, "n", Status::added, Status::none, false, QString(40, u'0'), "100644"),
        ChangedFile(std::nullopt, "d", Status::deleted, Status::none, false, object, "000000"),
        ChangedFile("r old", "r new", Status::renamed, Status::none, false, object, "100644"),
    };
    // The deleted entry carries mode 000000, so its real mode has to come from this map: "d" is
    // restored as 120000.
    const QHash<QString, QString> treeModes{{"d", "120000"}};
    const QString zeros(40, u'0');
    // Records follow the order of the entries, and a rename makes two: the new path is removed
    // before the old one is put back.
    EXPECT_EQ(git::workingDirectory::amendedIndexRecords(entries, treeModes),
              QString("100755 " + object + "\tm" + QChar(0) + "0 " + zeros + "\tn" + QChar(0) + "120000 " + object +
                      "\td" + QChar(0) + "0 " + zeros + "\tr new" + QChar(0) + "100644 " + object + "\tr old" +
                      QChar(0))
                  .toUtf8());

    TestRepo repo;
    const auto monitor = newMonitor();
    // With neither entry giving a record there is nothing to do: the call succeeds, and the
    // monitor stays silent and in progress.
    EXPECT_TRUE(git::workingDirectory::unstageAmended(*moduleOf(repo), {entries[0], entries[1]}, monitor).ok());
    EXPECT_TRUE(monitor->output().isEmpty());
    EXPECT_EQ(monitor->state(), JobMonitorState::inProgress);
}
