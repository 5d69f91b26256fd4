/*
 * Opens the sheet that creates a branch and brings the repository's views up to date when it ends.
 * execute first has StartPoint::resolve settle the start point, then presents the sheet from the
 * callback. Two functions go with the sheet: one gives the text that announces a success, the
 * other shows an error and refreshes. Both ask the sheet's checkbox whether the branch was to be
 * checked out, since that decides what has changed.
 */
#include "Commands/Branch/CreateBranch.h"

#include "Commands/Branch/CreateBranchWindowController.h"
#include "Commands/CommandSupport.h"
#include "Commands/LocalChangesInputs.h"
#include "Commands/StartPoint.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Sheets/Tabs/WeakSheetHost.h"

#include <QCheckBox>

namespace krel::CreateBranch {

namespace {

// What checking out the new branch changes besides it.
constexpr Subdomain checkoutOfNewBranchChanges{Subdomain::stashes, Subdomain::worktrees, Subdomain::checkedOutSettings,
                                               Subdomain::workingCopy};

} // namespace

void execute(SheetHost& host, GitPointPtr revision)
{
    const RepositoryDocument* document = host.repositoryDocument();
    // All of this must be loaded before the sheet can be filled; until then the command does
    // nothing.
    if (!document || !document->gitModule() || !document->repositoryData() || !document->repositoryStatus())
        return;
    // `revision` may be null, as it is from the quick launch command; the callback works with the
    // point that resolve settled on.
    StartPoint::resolve(host, std::move(revision), [](SheetHost& host, GitPointPtr point) {
        const std::optional<Sha> sha = StartPoint::commitOf(*point);
        // A point without a commit gives a branch nothing to start at, so no sheet appears.
        if (!sha)
            return;
        auto* sheet = new CreateBranchWindowController(localChangesInputs(host), AnyGitPoint(point), *sha);
        // Read from the sheet as it ends, because the user can change the checkbox until then. The
        // cast holds because `sheet` above is the one presented.
        const auto checkedOut = [](KrelSheetController& ended) {
            return static_cast<CreateBranchWindowController&>(ended).checkoutCheckbox->isChecked();
        };
        CommandSupport::presentSheet(
            host, sheet,
            CommandSupport::announcingSuccess(
                host,
                [checkedOut](KrelSheetController& ended) {
                    const QString name = static_cast<LocalChangesSheet&>(ended).targetName();
                    // The new branch itself is said by the refresh, as every new reference is.
                    return checkedOut(ended) ? git::checkout::switchedText(name) : QString();
                },
                [target = WeakSheetHost(host), sha, checkedOut](KrelSheetController& ended) {
                    // The host may be gone by the time the sheet ends, so it is held weakly and
                    // looked up again.
                    SheetHost* host = target.get();
                    if (!host)
                        return;
                    // An error does not end the function: the refresh below still runs, as git may
                    // have changed something before it failed.
                    if (ended.result.kind() == KrelSheetResult::Kind::error && ended.result.error())
                        host->repositoryDocument()->showError(*ended.result.error());
                    Subdomain bits{Subdomain::head, Subdomain::localBranches};
                    // The head moved as well when the new branch was checked out.
                    if (checkedOut(ended))
                        bits.insert(checkoutOfNewBranchChanges);
                    // Selects the start commit, which is where the new branch points.
                    CommandSupport::refresh(*host, bits, RefreshSelection::of({*sha}), true);
                }));
    });
}

const std::vector<CommandDescriptor>& quickLaunchCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CommandDescriptor> commands{
        {QStringLiteral("Create Branch…"), {}, [](const std::vector<std::any>&, SheetHost& host) {
             execute(host);
         }}};
    return commands;
}

} // namespace krel::CreateBranch
