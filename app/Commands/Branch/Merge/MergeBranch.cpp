/*
 * Opens the merge sheet from a row's menu, the quick launch or a direct call, and decides what to
 * show once the sheet has ended. The menu and the quick launch take the current branch as the
 * destination and meet in execute(), which leaves the merge itself to the sheet. The sheet reports
 * back through its result and a property holding the chosen merge type, and the closing lambda
 * picks the commit view or a full refresh from them.
 */
#include "Commands/Branch/Merge/MergeBranch.h"

#include "Commands/Branch/Merge/MergeWindowController.h"
#include "Commands/CommandSupport.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/KrelSheetController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

namespace krel::MergeBranch {

namespace {

constexpr Subdomain mergeChanges{Subdomain::head, Subdomain::revisions, Subdomain::checkedOutSettings,
                                 Subdomain::references, Subdomain::workingCopy};

// MergeType numbers as the sheet stores them, not rows of its popup: there the separator takes row
// 2, so squash is row 3 and no commit row 4.
constexpr int squashMerge = 2;
constexpr int noCommitMerge = 3;

} // namespace

void execute(SheetHost& host, ReferencePtr source, LocalBranchPtr destination)
{
    RepositoryDocument* document = host.repositoryDocument();
    if (!document || !document->gitModule() || !source || !destination)
        return;
    auto* sheet = new MergeWindowController(document, std::move(source), std::move(destination),
                                            CommandSupport::submodulesToUpdate(host));
    CommandSupport::presentSheet(host, sheet, [target = WeakSheetHost(host)](KrelSheetController& sheet) {
        // The host may be gone by the time the sheet ends, so it is held weakly and asked for
        // again.
        SheetHost* host = target.get();
        if (!host)
            return;
        // Marked before the cases part, because the error, squash and no-commit paths return
        // without the refresh at the end.
        host->repositoryDocument()->invalidatedSubdomains.insert(mergeChanges);
        if (sheet.result.kind() == KrelSheetResult::Kind::error) {
            host->showCommitView(false);
            if (sheet.result.error())
                host->repositoryDocument()->showError(*sheet.result.error());
            return;
        }
        if (sheet.result.kind() == KrelSheetResult::Kind::success) {
            const int option = sheet.property(MergeWindowController::mergeOptionProperty).toInt();
            if (option == squashMerge || option == noCommitMerge) {
                host->showCommitView(true);
                return;
            }
        }
        CommandSupport::refresh(*host, Subdomain::all, RefreshSelection::head(), host->isCommitViewHidden());
    });
}

void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row)
{
    const LocalBranchPtr current = currentBranchOffering(*controller, row);
    if (!current)
        return;
    // The first label may be a tag: with tag v1 and then branch work on the row, work is merged.
    const auto label = std::find_if(row.references.begin(), row.references.end(), [](const ReferencePtr& reference) {
        return dynamic_cast<const Branch*>(reference.get()) != nullptr;
    });
    if (label == row.references.end())
        return;
    addCommandItem(menu, controller, "Merge into '" + current->name() + "'…", true,
                   [source = *label, current](SheetHost& host) {
                       execute(host, source, current);
                   });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Merge…"),
         {{QStringLiteral("branch or tag"), CommandDescriptor::ArgumentType::reference, {}}},
         [](const std::vector<std::any>& values, SheetHost& host) {
             const RepositoryDocument* document = host.repositoryDocument();
             const RepositoryDataPtr data = document ? document->repositoryData() : nullptr;
             // With no active branch there is no destination, so nothing opens.
             if (!data || !data->references || !data->references->activeBranch())
                 return;
             if (auto reference = CommandDescriptor::first<Reference>(values))
                 execute(host, reference, data->references->activeBranch());
         }}};
    return commands;
}

} // namespace krel::MergeBranch
