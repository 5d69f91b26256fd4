/*
 * Builds conflicted repositories for the merger tests and reaches the widgets that show them. A
 * test makes the conflict, opens the repository in a tab, then asks for the sheet or the conflict
 * view by path; both look the file up in the status the tab's document holds. What git itself
 * would merge comes from the index stages, as a reference for what the sheet writes.
 */
#include "ui/Merger/MergerTestSupport.h"

#include "Merger/ShowSideBySideMergeSheetCommand.h"
#include "ui/GivenServices.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Diff/UnmergedDiffContent.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Merger/SideBySideMergeController.h"
#include "support/TestRepo.h"
#include "support/TestWaitsHere.h"

#include <QApplication>

namespace krel::test {

void MergerTest::SetUp()
{
    TabTest::SetUp();
    giveTabsCommitView();
    giveTabsConflictView();
}

void MergerTest::makeThreeConflicts(TestRepo& repo)
{
    const auto text = [](const std::string& a, const std::string& b, const std::string& c) {
        std::string out;
        // Nine shared lines lie between the changed ones (4 to 12, 14 to 22), enough for git to
        // keep three separate conflicts.
        for (int line = 1; line <= 30; ++line)
            out += (line == 3 ? a : line == 13 ? b : line == 23 ? c : "line " + std::to_string(line)) + "\n";
        return out;
    };
    repo.mergeConflicting("f", text("base 3", "base 13", "base 23"), text("L1", "L2", "L3"), text("R1", "R2", "R3"));
}

ChangedFile MergerTest::unmergedFile(RepositoryController* controller, const QString& path)
{
    for (const ChangedFile& file : controller->document()->repositoryStatus()->changedFiles)
        if (file.path() == path && file.changeType() == ChangedFile::ChangeType::unmerged)
            return file;
    ADD_FAILURE() << "no unmerged " << path.toStdString();
    // ADD_FAILURE marks the test failed but does not return, so a file must still be handed back;
    // the status has to list at least one.
    return controller->document()->repositoryStatus()->changedFiles.front();
}

SideBySideMergeController* MergerTest::openSheet(RepositoryController* controller, const QString& path)
{
    ShowSideBySideMergeSheetCommand().execute(controller, unmergedFile(controller, path));
    SideBySideMergeController* sheet = nullptr;
    const bool found = waitFor([&] {
        // A sheet that ended is gone: look again each time.
        sheet = nullptr;
        // The command hands back no sheet, so it is sought among the application's top-level
        // windows.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<SideBySideMergeController*>(widget); candidate && candidate->isVisible())
                sheet = candidate;
        return sheet && !sheet->isLoading();
    });
    return found ? sheet : nullptr;
}

bool MergerTest::waitForSheetEnd(const QPointer<SideBySideMergeController>& sheet)
{
    // QPointer turns null when the sheet is deleted, so a deleted sheet and a hidden one both
    // count as ended.
    return waitFor([&] { return !sheet || !sheet->isVisible(); });
}

MergeConflictViewController* MergerTest::conflictView(RepositoryController* controller, const QString& path)
{
    const ChangedFile file = unmergedFile(controller, path);
    const auto content = testWaitsFor([&] {
        return git::workingDirectory::fileDiff(controller->document()->gitModule(), file, nullptr, 3,
                                               false, false, false, false);
    });
    EXPECT_TRUE(content.ok());
    auto* view = new MergeConflictViewController(controller);
    view->showConflict(content.value(), controller->document()->gitModule(), file, controller->document()->repositoryStatus()->repositoryState,
                       false);
    return view;
}

// Call it before the sheet resolves the file: staging a path removes its stages 1 to 3.
std::string MergerTest::mergeFileOfStages(TestRepo& repo, const std::string& path, const std::string& option)
{
    TempDir dir;
    const std::string names[] = {"base", "ours", "theirs"};
    for (int stage = 1; stage <= 3; ++stage) {
        // Stage 2 of "f" is read as ":2:f" and goes to names[1], "ours".
        const auto shown = repo.tryGit({"show", ":" + std::to_string(stage) + ":" + path});
        const std::string file = dir.file(names[stage - 1]);
        // Binary mode keeps CR LF and NUL bytes as git printed them.
        FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(shown.out.data(), 1, shown.out.size(), out);
        std::fclose(out);
    }
    // The order is ours, base, theirs, not that of the stages; -p prints the merge instead of
    // overwriting "ours".
    return repo.tryGit({"merge-file", "-p", option, dir.file("ours"), dir.file("base"), dir.file("theirs")}).out;
}

} // namespace krel::test
