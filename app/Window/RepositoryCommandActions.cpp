/*
 * Carries out what is asked of a repository tab by passing it on to the matching command. Most
 * methods look up the controller's host through CommandSupport::hostOf and hand their arguments to
 * that command's execute, keeping no state and returning nothing about the outcome. Two differ:
 * opening a repository goes to the host's tabs, and an interactive rebase first turns the drop
 * into a rebase action and passes the controller itself.
 */
#include "Window/RepositoryCommandActions.h"

#include "Commands/CommandSupport.h"
#include "InteractiveRebase/RebaseInteractive.h"

#include "Commands/Checkout/CheckoutBranch.h"
#include "Commands/Checkout/CheckoutRevision.h"
#include "Commands/Patch/ApplyPatch.h"
#include "Commands/Reference/RemoveReference.h"
#include "Sheets/Tabs/RepositoryTabs.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "Commands/Stash/ApplyStash.h"
#include "Commands/Stash/RemoveStash.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/SheetHost.h"

namespace krel {

void RepositoryCommandActions::applyStash(RepositoryController* controller, std::shared_ptr<const StashRevision> stash)
{
    ApplyStash::execute(CommandSupport::hostOf(controller), std::move(stash), false);
}

void RepositoryCommandActions::checkoutBranch(RepositoryController* controller, std::shared_ptr<const Branch> branch)
{
    CheckoutBranch::execute(CommandSupport::hostOf(controller), std::move(branch));
}

void RepositoryCommandActions::checkoutDetached(RepositoryController* controller, RevisionPtr revision)
{
    CheckoutRevision::execute(CommandSupport::hostOf(controller), std::move(revision));
}

void RepositoryCommandActions::removeStashes(RepositoryController* controller,
                                             std::vector<std::shared_ptr<const StashRevision>> stashes)
{
    RemoveStash::execute(CommandSupport::hostOf(controller), std::move(stashes));
}

// The list of references goes on as a cheap, implicitly shared copy, while the repository's
// references and the remotes are moved, so this method keeps no share of them.
void RepositoryCommandActions::removeReferences(RepositoryController* controller, QList<ReferencePtr> references,
                                                std::shared_ptr<const RepositoryReferences> repositoryReferences,
                                                std::vector<std::shared_ptr<const Remote>> remotes)
{
    RemoveReference::execute(CommandSupport::hostOf(controller), references, std::move(repositoryReferences), std::move(remotes));
}

void RepositoryCommandActions::openRepository(RepositoryController* controller, const QString& path)
{
    // A null controller and a host without tabs both end here with nothing opened. The null test
    // also guards the body, which reads the controller's document for the git module the new path
    // is opened with.
    if (RepositoryTabs* tabs = controller ? CommandSupport::hostOf(controller).repositoryTabs() : nullptr)
        tabs->open(path, controller->document()->gitModule());
}

void RepositoryCommandActions::showRevisionInSeparateWindow(RepositoryController* controller,
                                                            std::shared_ptr<const RevisionDiffTarget> target,
                                                            std::optional<QString> fileToSelect)
{
    ShowRevisionInSeparateWindow::execute(CommandSupport::hostOf(controller), std::move(target), fileToSelect);
}

void RepositoryCommandActions::applyPatch(RepositoryController* controller, const QString& patchFile)
{
    ApplyPatch::execute(CommandSupport::hostOf(controller), patchFile);
}

// An absent base is passed on as it is, so the command has to cope with having none.
void RepositoryCommandActions::rebaseInteractive(RepositoryController* controller,
                                                 std::shared_ptr<const LocalBranch> source, std::optional<Sha> base,
                                                 RebaseDropAction action)
{
    // A drop onto a row fixes the commit up into it; between rows it moves the commit there.
    InteractiveRebaseAction::Action initial;
    // Only the fixup kind is tested, so a drop of another kind becomes a move: dragging A with
    // target B gives Fixup{A, B, false} or Move{A, B, false}.
    if (action.kind == RebaseDropAction::Kind::fixup)
        initial = InteractiveRebaseAction::Fixup{action.dragged, action.target, false};
    else
        initial = InteractiveRebaseAction::Move{action.dragged, action.target, false};
    RebaseInteractive::execute(controller, std::move(source), base, std::move(initial));
}

} // namespace krel
