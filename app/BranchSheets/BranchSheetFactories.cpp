#include "BranchSheets/BranchSheetFactories.h"

#include "BranchSheets/CreateBranchWindowController.h"
#include "BranchSheets/InteractiveRebase/RebaseInteractiveController.h"
#include "BranchSheets/RenameLocalBranchWindowController.h"
#include "BranchSheets/TrackRemoteBranchController.h"
#include "Commands/CommandSheets.h"
#include "RepositoryTab/RepositoryController.h"

#include <QCheckBox>

namespace krel {

namespace {

LocalChangesSheet::Inputs localChangesInputs(GitModulePtr gitModule, SubmodulesToUpdate submodules, bool dirty,
                                             const RepositoryReferencesPtr& references)
{
    return {std::move(gitModule), std::move(submodules), dirty,
            references ? *references : RepositoryReferences::empty()};
}

} // namespace

void installBranchSheetFactories()
{
    CommandSheets::trackRemoteBranch = [](const TrackRemoteBranchSheetInput& input) -> KrelSheetController* {
        return new TrackRemoteBranchController(localChangesInputs(input.gitModule, input.submodulesToUpdate,
                                                                  input.workingDirectoryIsDirty,
                                                                  input.repositoryReferences),
                                               input.remoteBranch);
    };
    CommandSheets::createBranch = [](const CreateBranchSheetInput& input) -> KrelSheetController* {
        auto* sheet = new CreateBranchWindowController(
            localChangesInputs(input.gitModule, input.submodulesToUpdate, input.workingDirectoryIsDirty,
                               input.repositoryReferences),
            AnyGitPoint(input.gitPoint), input.gitPointSha);
        // The command refreshes the head as well when the new branch was checked out.
        const auto follow = [sheet](bool checkout) { sheet->setProperty(CommandSheets::checkoutProperty, checkout); };
        follow(sheet->checkoutCheckbox->isChecked());
        QObject::connect(sheet->checkoutCheckbox, &QCheckBox::toggled, sheet, follow);
        return sheet;
    };
    CommandSheets::interactiveRebase = [](const InteractiveRebaseSheetInput& input) -> KrelSheetController* {
        return new RebaseInteractiveController(input);
    };
    CommandSheets::renameLocalBranch = [](const RenameLocalBranchSheetInput& input) -> KrelSheetController* {
        return new RenameLocalBranchWindowController(
            input.gitModule, input.repositoryReferences ? *input.repositoryReferences : RepositoryReferences::empty(),
            input.branch, input.newName);
    };
}

} // namespace krel
