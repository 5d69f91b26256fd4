#include "Commands/Branch/Merge/MergeBranch.h"

#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryController.h"
#include "RepositoryTab/SharedCommand.h"
#include "Sheets/KrelSheetController.h"

namespace krel {

namespace {

constexpr Subdomain mergeChanges{Subdomain::head, Subdomain::revisions, Subdomain::checkedOutSettings,
                                 Subdomain::references, Subdomain::workingCopy};

constexpr int squashMerge = 2;
constexpr int noCommitMerge = 3;

} // namespace

void MergeBranch::execute(RepositoryController* controller, ReferencePtr source, LocalBranchPtr destination) const
{
    if (!controller || !controller->document()->gitModule() || !source || !destination)
        return;
    QPointer<RepositoryController> target(controller);
    auto* sheet = new MergeWindowController(controller, std::move(source), std::move(destination),
                                            CommandSupport::submodulesToUpdate(*controller));
    CommandSupport::presentSheet(controller, sheet, [target](KrelSheetController& sheet) {
        if (!target)
            return;
        target->document()->invalidatedSubdomains.insert(mergeChanges);
        if (sheet.result.kind() == KrelSheetResult::Kind::error) {
            target->showCommitView(false);
            if (sheet.result.error())
                target->document()->showError(*sheet.result.error());
            return;
        }
        if (sheet.result.kind() == KrelSheetResult::Kind::success) {
            const int option = sheet.property(MergeWindowController::mergeOptionProperty).toInt();
            if (option == squashMerge || option == noCommitMerge) {
                target->showCommitView(true);
                return;
            }
        }
        CommandSupport::refresh(target, Subdomain::all, RefreshSelection::head(), target->isCommitViewHidden());
    });
}

void MergeBranch::addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const
{
    const LocalBranchPtr current = currentBranchOffering(*controller, row);
    if (!current)
        return;
    const auto label = std::find_if(row.references.begin(), row.references.end(), [](const ReferencePtr& reference) {
        return dynamic_cast<const Branch*>(reference.get()) != nullptr;
    });
    if (label == row.references.end())
        return;
    addCommandItem(menu, controller, "Merge into '" + current->name() + "'…", true,
                   [this, source = *label, current](RepositoryController* target) { execute(target, source, current); });
}

const std::vector<CommandDescriptor>& MergeBranch::quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Merge…"),
         {{QStringLiteral("branch or tag"), CommandDescriptor::ArgumentType::reference, {}}},
         [](const std::vector<std::any>& values, RepositoryController* controller) {
             const RepositoryDataPtr data = controller ? controller->document()->repositoryData() : nullptr;
             if (!data || !data->references || !data->references->activeBranch())
                 return;
             if (auto reference = CommandDescriptor::first<Reference>(values))
                 shared<MergeBranch>().execute(controller, reference, data->references->activeBranch());
         }}};
    return commands;
}

} // namespace krel
