/*
 * Turns a choice in the revision list's menus into an interactive rebase. The menu builders decide
 * which actions fit by walking the loaded history; a quick action then hands a small base-finding
 * function to one planner, which runs it off the GUI thread and goes on to execute. That checks
 * out the branch when it is not active and opens the sheet. Controllers are held through QPointer
 * across the asynchronous steps, because they may be gone when an answer arrives.
 */
#include "InteractiveRebase/RebaseInteractive.h"

#include "Commands/CommandSupport.h"
#include "InteractiveRebase/RebaseInteractiveController.h"
#include "Git/Commands/Checkout/Checkout.h"
#include "Git/Commands/Log/LoadRevisionHeaders.h"
#include "Git/Commands/Revision/Revisions.h"
#include "Git/Refs/RevisionPoint.h"
#include "RepositoryTab/RepositoryController.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Widgets/Menus/HeaderMenuItem.h"

#include <QLoggingCategory>
#include <QMenu>

#include <unordered_set>

namespace krel::RebaseInteractive {

namespace {

Q_LOGGING_CATEGORY(rebaseMenuLog, "krel.rebaseinteractive")

using Action = InteractiveRebaseAction::Action;

// The first parent of a commit as a revision; none for a root commit or a failed read.
std::optional<RevisionPtr> parentRevision(const GitModule& module, const Sha& sha)
{
    const auto parent = git::revisions::firstParent(module, sha);
    if (!parent.ok()) {
        qCCritical(rebaseMenuLog) << "parentRevision(_:_:):" << parent.error().description();
        return std::nullopt;
    }
    if (!parent.value())
        return std::nullopt;
    const auto loaded = git::log::loadRevisions({*parent.value()}, module);
    if (!loaded.ok() || loaded.value().empty()) {
        if (!loaded.ok())
            qCCritical(rebaseMenuLog) << "parentRevision(_:_:):" << loaded.error().description();
        return std::nullopt;
    }
    return loaded.value().front();
}

GitPointPtr pointOf(const std::optional<RevisionPtr>& revision)
{
    return revision ? std::make_shared<const RevisionPoint>(*revision) : nullptr;
}

// What a quick action needs found off the GUI thread: whether it runs, and from which base.
struct RebasePlan {
    // Kept apart from the base because a null base is a valid plan: it means from the root, while
    // a default plan does nothing.
    bool runs = false;
    GitPointPtr base;
};

// The parent becomes the todo list's first row, the target of a squash or fixup: the rebase starts
// below it (from the root when it has no parent). A root commit has nothing to join: no rebase.
RebasePlan belowParentOf(const GitModule& module, const Sha& sha)
{
    // With history A, B, C and C as the commit, the target is B and the base is A, so the list
    // opens with B and C has something to fold into. If B is the root, the base is null and B is
    // still listed.
    const auto target = parentRevision(module, sha);
    if (!target)
        return RebasePlan{};
    return RebasePlan{true, pointOf(parentRevision(module, (*target)->sha()))};
}

// Shared path of the quick actions. It returns silently without a repository or an active branch,
// and drops the plan's answer if the controller has gone by then.
void planThenRebase(RepositoryController* controller, std::function<RebasePlan(const GitModule&)> plan, Action action)
{
    if (!controller || !controller->document()->gitModule() || !controller->document()->repositoryData() ||
        !controller->document()->repositoryData()->references->activeBranch())
        return;
    QPointer<RepositoryController> target(controller);
    const auto source = controller->document()->repositoryData()->references->activeBranch();
    CommandSupport::runInOrder<RebasePlan>([module = controller->document()->gitModule(), plan] { return plan(*module); },
                                           [target, source, action](RebasePlan found) {
                                               if (target && found.runs)
                                                   execute(target, source, found.base, action);
                                           });
}

} // namespace

// Opens the sheet at once for the active branch, and after a successful checkout for another one.
// A failed checkout shows its error, refreshes the view and opens no sheet.
void execute(RepositoryController* controller, LocalBranchPtr source, GitPointPtr base,
                                Action action)
{
    if (!controller || !controller->document()->gitModule() || !source)
        return;
    QPointer<RepositoryController> target(controller);
    InteractiveRebaseSheetInput input{controller, controller->document()->gitModule(), source, std::move(base), std::move(action),
                                      CommandSupport::submodulesToUpdate(CommandSupport::hostOf(controller))};
    const auto open = [target](const InteractiveRebaseSheetInput& input) {
        if (!target)
            return;
        SheetHost& host = CommandSupport::hostOf(target);
        CommandSupport::presentSheet(host, new RebaseInteractiveController(input),
                                     CommandSupport::showErrorAndRefresh(host, Subdomain::all, RefreshSelection::keep(),
                                                                         CommandSupport::dataFirstWhileListShown(host)));
    };
    if (source->isActive()) {
        open(input);
        return;
    }
    // The rebase works on what is checked out, so the sheet, which starts git as it appears, must
    // wait for this result.
    CommandSupport::runInOrder<CommandSupport::Outcome>(
        [module = controller->document()->gitModule(), source] {
            return git::checkout::branch(*module, *source, false, JobMonitor::shared());
        },
        [target, input, open](CommandSupport::Outcome outcome) {
            if (!target)
                return;
            if (!outcome.ok()) {
                target->document()->showError(outcome.error());
                SheetHost& host = CommandSupport::hostOf(target);
                CommandSupport::refresh(host, Subdomain::all, RefreshSelection::keep(), host.isCommitViewHidden());
                return;
            }
            open(input);
        });
}

// Loads the base by its id, then goes on to the other overload. An id that cannot be loaded means
// no rebase, rather than one from the root.
void execute(RepositoryController* controller, LocalBranchPtr source, std::optional<Sha> base,
                                Action action)
{
    if (!controller || !controller->document()->gitModule() || !source)
        return;
    QPointer<RepositoryController> target(controller);
    CommandSupport::runInOrder<RebasePlan>(
        [module = controller->document()->gitModule(), base] {
            if (!base)
                return RebasePlan{true, nullptr};
            const auto loaded = git::log::loadRevisions({*base}, *module);
            if (!loaded.ok() || loaded.value().empty())
                return RebasePlan{};
            return RebasePlan{true, std::make_shared<const RevisionPoint>(loaded.value().front())};
        },
        [target, source, action](RebasePlan found) {
            if (target && found.runs)
                execute(target, source, found.base, action);
        });
}

void addRevisionMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row)
{
    const RepositoryDataPtr& data = controller ? controller->document()->repositoryData() : nullptr;
    if (!menu || !data || !data->references || !data->references->activeBranch() || !row.header)
        return;
    const auto active = data->references->activeBranch();
    const QString toHere = "Interactively Rebase '" + active->name() + "' to Here…";
    // The action fires after this call returns, when `row` may no longer exist, so the closure
    // keeps its own copy.
    const RevisionRow clicked = row;
    const auto rebaseHere = [clicked](RepositoryController* c) { rebaseToHere(c, clicked); };
    // An unreachable row, or one whose history joins the branch's through a merge, gets this item
    // alone, without the quick actions. So does a row when there is no storage to walk.
    if (!row.isReachable || !data->revisionStorage || hasMergeBetween(active->sha(), row.sha, *data->revisionStorage)) {
        addCommandItem(menu, controller, toHere, true, rebaseHere);
        menu->addSeparator();
        return;
    }
    // addMenu does not take ownership, so the parent given here is what deletes the submenu.
    auto* submenu = new QMenu(QStringLiteral("Interactive Rebase"), menu);
    const bool isHead = data->references->headSha() == row.sha;
    addCommandItem(submenu, controller, toHere, !isHead, rebaseHere);
    submenu->addSeparator();
    addHeaderItem(submenu, QStringLiteral("    Quick Actions"));
    const Sha sha = row.sha;
    addCommandItem(submenu, controller, QStringLiteral("Reword Message…"), true, [sha](RepositoryController* c) {
        rebaseFromParent(c, sha, InteractiveRebaseAction::Reword{sha});
    });
    addCommandItem(submenu, controller, QStringLiteral("Edit…"), true, [sha](RepositoryController* c) {
        rebaseFromParent(c, sha, InteractiveRebaseAction::Edit{sha});
    });
    // A root commit has nothing to fold into and no parent to serve as base; the plans of these
    // three actions refuse it too.
    const bool hasParent = !row.parents.empty();
    addCommandItem(submenu, controller, QStringLiteral("Squash into Parent…"), hasParent,
                   [sha](RepositoryController* c) { squashIntoParent(c, {sha}); });
    addCommandItem(submenu, controller, QStringLiteral("Fixup into Parent…"), hasParent,
                   [sha](RepositoryController* c) { fixupIntoParent(c, sha); });
    addCommandItem(submenu, controller, QStringLiteral("Drop…"), hasParent,
                   [sha](RepositoryController* c) { dropRevisions(c, {sha}); });
    menu->addMenu(submenu);
    menu->addSeparator();
}

void addRevisionsMenuItems(QMenu* menu, RepositoryController* controller,
                                              const QList<RevisionRow>& rows)
{
    const RepositoryDataPtr& data = controller ? controller->document()->repositoryData() : nullptr;
    if (!menu || rows.isEmpty() || !data || !data->references || !data->references->activeBranch())
        return;
    std::vector<Sha> shas;
    for (const RevisionRow& row : rows) {
        if (!row.isReachable)
            return;
        shas.push_back(row.sha);
    }
    // Squashing needs neighbours, dropping does not: rows D and B of the chain D, C, B, A fail
    // this test but can still be dropped, with C replayed.
    if (isLinearChain(rows))
        addCommandItem(menu, controller, QStringLiteral("Squash into Parent…"), true,
                       [shas](RepositoryController* c) { squashIntoParent(c, shas); });
    // Replaying the range from below the oldest row would flatten a merge inside it.
    const auto head = data->references->headSha();
    if (head && data->revisionStorage && !rangeHoldsMerge(*head, shas.back(), *data->revisionStorage))
        addCommandItem(menu, controller, QStringLiteral("Drop…"), true,
                       [shas](RepositoryController* c) { dropRevisions(c, shas); });
    menu->addSeparator();
}

bool hasMergeBetween(const Sha& active, const Sha& row, const RevisionStorage& storage)
{
    // Two frontiers move down the storage together, a visited commit giving way to its parents.
    // Children must come before parents there, or a parent would be passed before it joins a set.
    std::unordered_set<Sha> fromRow{row};
    std::unordered_set<Sha> fromActive{active};
    bool merge = false;
    for (size_t i = 0; i < storage.count(); ++i) {
        const Sha& sha = storage.shas()[i];
        const bool inRow = fromRow.count(sha) != 0;
        if (inRow) {
            // Counted before the meeting test, so a merge at the meeting point counts too. For A,
            // B, R in a line the walk ends at R and answers by R alone; a merge found only on the
            // active side is ignored.
            if (storage.parentCount(i) >= 2)
                merge = true;
            if (fromActive.count(sha))
                break;
            fromRow.erase(sha);
            for (auto it = storage.parentsOf(i); const auto parent = it.next();)
                fromRow.insert(*parent);
        } else if (fromActive.erase(sha)) {
            for (auto it = storage.parentsOf(i); const auto parent = it.next();)
                fromActive.insert(*parent);
        }
    }
    return merge;
}

bool rangeHoldsMerge(const Sha& head, const Sha& oldest, const RevisionStorage& storage)
{
    // In topological order every commit met before `oldest` is newer than it, so each one
    // reached from HEAD until then lies in the replayed range.
    std::unordered_set<Sha> reached{head};
    for (size_t i = 0; i < storage.count(); ++i) {
        const Sha& sha = storage.shas()[i];
        if (!reached.erase(sha))
            continue;
        // Tested before `oldest`, so a merge that is itself the oldest commit counts. For D, C, B
        // with B as oldest, two parents on C give true at the second step.
        if (storage.parentCount(i) >= 2)
            return true;
        if (sha == oldest)
            return false;
        for (auto it = storage.parentsOf(i); const auto parent = it.next();)
            reached.insert(*parent);
    }
    return false;
}

bool isLinearChain(const QList<RevisionRow>& rows)
{
    // The last row's own parents are not looked at, and a single row passes as a chain.
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        if (rows[i].parents.size() != 1 || rows[i].parents.front() != rows[i + 1].sha)
            return false;
    return true;
}

bool reaches(const Sha& y, const Sha& z, const Sha& x, const RevisionStorage& storage)
{
    if (x == y)
        return true;
    // Walks down from Z until Y turns up or X has been passed. For Z, P, Y, X in a line the answer
    // is true; for Z, X, Y the walk stops at X and the answer is false.
    std::unordered_set<Sha> set{z};
    for (size_t i = 0; i < storage.count(); ++i) {
        const Sha& sha = storage.shas()[i];
        if (set.erase(sha)) {
            if (sha == y)
                return true;
            for (auto it = storage.parentsOf(i); const auto parent = it.next();)
                set.insert(*parent);
        }
        if (sha == x)
            break;
    }
    return false;
}

void rebaseToHere(RepositoryController* controller, const RevisionRow& row)
{
    if (!row.header)
        return;
    // The row already carries the header, so the base is built from it and the plan reads nothing
    // from git.
    const auto base = std::make_shared<const RevisionPoint>(std::make_shared<const Revision>(row.sha, *row.header));
    planThenRebase(controller, [base](const GitModule&) { return RebasePlan{true, base}; }, InteractiveRebaseAction::SelectFirst{});
}

void rebaseFromParent(RepositoryController* controller, const Sha& sha, Action action)
{
    // Unlike a squash or a drop, a root commit still runs here: with no base the rebase starts
    // from the root and lists it.
    planThenRebase(
        controller, [sha](const GitModule& module) { return RebasePlan{true, pointOf(parentRevision(module, sha))}; },
        std::move(action));
}

void squashIntoParent(RepositoryController* controller, std::vector<Sha> shas)
{
    if (shas.empty())
        return;
    // Copied out before the vector is moved, because the order in which the two arguments below
    // are evaluated is not fixed.
    const Sha oldest = shas.back();
    planThenRebase(
        controller, [oldest](const GitModule& module) { return belowParentOf(module, oldest); },
        InteractiveRebaseAction::Squash{std::move(shas)});
}

void fixupIntoParent(RepositoryController* controller, const Sha& sha)
{
    // The empty target goes unused, since the flag keeps the row in place: the list starts with
    // the parent, so the commit already sits next to it.
    planThenRebase(
        controller, [sha](const GitModule& module) { return belowParentOf(module, sha); },
        InteractiveRebaseAction::Fixup{sha, Sha(), true});
}

void dropRevisions(RepositoryController* controller, std::vector<Sha> shas)
{
    if (shas.empty())
        return;
    const Sha oldest = shas.back();
    planThenRebase(
        controller,
        [oldest](const GitModule& module) {
            // One step below the oldest dropped commit is enough: dropping B from A, B, C uses A
            // as the base and lists B and C.
            const auto parent = parentRevision(module, oldest);
            return parent ? RebasePlan{true, pointOf(parent)} : RebasePlan{};
        },
        InteractiveRebaseAction::Drop{std::move(shas)});
}

} // namespace krel::RebaseInteractive
