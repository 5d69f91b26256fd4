#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/CommitViewInstaller.h"

namespace krel::test {

void makeDivergedA(TestRepo& repo)
{
    repo.commitFile("a.txt", "base\n", "base");
    repo.branch("other");
    repo.commitFile("a.txt", "main\n", "main change");
    repo.checkout("other");
    repo.commitFile("a.txt", "other\n", "other change");
}

void StagingTest::SetUp()
{
    CommandsTest::SetUp();
    installCommitView();
}

CommitController* StagingTest::commitViewOf(RepositoryController* controller)
{
    if (!controller)
        return nullptr;
    controller->showCommitView(false);
    EXPECT_TRUE(waitForRefresh(controller));
    return qobject_cast<CommitController*>(controller->commitView());
}

std::vector<ChangedFile> StagingTest::listFiles(CommitController* view, bool staged)
{
    StageFileViewController* lists = view->stageFileViewController();
    FileListView* list = staged ? lists->stagedFileListView() : lists->unstagedFileListView();
    return list->fileListController().dataSource().changedFiles();
}

std::optional<ChangedFile> StagingTest::listFile(CommitController* view, bool staged, const QString& path)
{
    for (const ChangedFile& file : listFiles(view, staged))
        if (file.path() == path)
            return file;
    return std::nullopt;
}

bool StagingTest::waitForStaging(CommitController* view)
{
    return waitFor([view] { return !view->stageJob(); }) && waitForJobs(view->repositoryController());
}

} // namespace krel::test
