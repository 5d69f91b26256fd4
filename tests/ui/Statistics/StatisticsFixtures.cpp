/*
 * Makes a git repository with one commit per entry, in the order given, and wraps a repository in
 * the module that the statistics views read.
 */
#include "ui/Statistics/StatisticsFixtures.h"

namespace krel::test {

TestRepo datedRepository(const std::vector<DatedCommit>& commits)
{
    TestRepo repo;
    int number = 0;
    for (const DatedCommit& commit : commits) {
        // The running number changes the content even when a file repeats, since git refuses a
        // commit without changes.
        repo.write(commit.file, std::to_string(++number));
        repo.git({"add", "-A"});
        repo.git({"commit", "-q", "-m", "commit " + std::to_string(number), "--author=" + commit.author,
                  "--date=@" + std::to_string(commit.seconds) + " +0000"});
    }
    return repo;
}

std::shared_ptr<krel::GitModule> statisticsModuleOf(TestRepo& repo)
{
    return std::make_shared<krel::GitModule>(QString::fromStdString(repo.path()), QString::fromStdString(repo.gitDir()));
}

} // namespace krel::test
