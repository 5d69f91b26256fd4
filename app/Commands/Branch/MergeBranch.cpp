/*
 * Opens the merge sheet for a source reference and a destination branch, then decides from the
 * sheet's result what the window shows next. The callback given to openSheet first records what
 * has become invalid, then chooses between an error, the commit view and a refresh. The quick
 * launch entry takes the active branch as destination and goes through the same execute.
 */
#include "Commands/Branch/MergeBranch.h"

#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

namespace {

// Both values must match what the sheet stores under mergeOptionProperty, because the callback
// compares them with that number.
constexpr int squashMerge = 2;
constexpr int noCommitMerge = 3;

} // namespace

void MergeBranch::execute(RepositoryController* controller, ReferencePtr source, LocalBranchPtr destination) const
{
    if (!controller || !controller->gitModule() || !source || !destination)
        return;
    // The callback may run after the controller is gone, so it captures a pointer that Qt clears
    // instead of the raw one.
    QPointer<RepositoryController> target(controller);
    MergeSheetInput input{controller, std::move(source), std::move(destination),
                          CommandSupport::submodulesToUpdate(*controller)};
    CommandSupport::openSheet(controller, CommandSheets::merge, input, [target](KrelSheetController& sheet) {
        if (!target)
            return;
        target->invalidatedSubdomains.insert(0x7d85);
        if (sheet.result.kind() == KrelSheetResult::Kind::error) {
            target->showCommitView(false);
            if (sheet.result.error())
                target->showError(*sheet.result.error());
            return;
        }
        if (sheet.result.kind() == KrelSheetResult::Kind::success) {
            // Options 2 and 3 end with the commit view and skip the refresh below. Any other value
            // goes on to it, as does an unset property, which reads as 0.
            const int option = sheet.property(CommandSheets::mergeOptionProperty).toInt();
            if (option == squashMerge || option == noCommitMerge) {
                target->showCommitView(true);
                return;
            }
        }
        CommandSupport::refresh(target, Subdomain::all, RefreshSelection::head(), target->isCommitViewHidden());
    });
}

const std::vector<CommandDescriptor>& MergeBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Merge…"),
         {{QStringLiteral("branch or tag"), CommandDescriptor::ArgumentType::reference, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const RepositoryDataPtr data = controller ? controller->repositoryData() : nullptr;
             if (!data || !data->references || !data->references->activeBranch())
                 return;
             if (auto reference = CommandDescriptor::first<Reference>(values))
                 shared<MergeBranch>().execute(controller, reference, data->references->activeBranch());
         }}};
    return commands;
}

} // namespace krel
