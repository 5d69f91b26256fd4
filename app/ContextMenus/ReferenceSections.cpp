/*
 * Adds the sections that the menus of branches and tags are put together from: push, pull request,
 * Git Flow, tracking, code review and custom commands. The section functions append to the menu
 * they are given, using the MenuContext snapshot. Clicks on repository commands go through
 * MenuCommands::run with a weak tab pointer, so they do nothing once the tab has gone. Two
 * sections are completed later: Tracking fills its submenu when it is first opened, and AI adds
 * disabled items that wait for a background check.
 */
#include "ContextMenus/ReferenceSections.h"
#include "AI/ShowAiCodeReview.h"

#include "Commands/MenuCommand.h"

#include "Commands/Branch/UpdateTrackingReference.h"
#include "Commands/Custom/CustomCommandMenuItems.h"
#include "Commands/Remote/Push/CreatePullRequestCommand.h"
#include "Commands/Flow/GitFlow.h"
#include "Commands/Remote/Push/Push.h"
#include "Commands/Remote/Push/PushTag.h"
#include "Commands/Flow/GitFlowStartController.h"
#include "Commands/CommandSupport.h"
#include "Git/Commands/Log/RevisionStorage.h"
#include "Git/Commands/Revision/MergeBase.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Remotes/LeanBranching.h"
#include "Git/Repository/RepositorySettings.h"
#include "Git/Text/NumericCompare.h"
#include "RepositoryTab/RepositoryController.h"
#include "Widgets/Menus/MenuItemWithActionHandler.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>

using namespace krel;

namespace krel::ReferenceSections {

namespace {

// Opens a page with the desktop's handler; the tab must still be there.
void addOpenPageItem(QMenu* menu, const QString& title, const MenuContext& context, const QString& operation,
                     const QUrl& url)
{
    addCommandItem(menu, title, context.controller, {"CreatePullRequest", operation, {url.toString()}},
                   [url](RepositoryController*) { CreatePullRequestCommand::openInBrowser(url); });
}

// With needsPush false the item just opens the page; otherwise the click pushes first, since the
// page would be about commits the remote does not have yet.
void addPullRequestItem(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch, const RemotePtr& remote,
                        const QUrl& url, bool needsPush, const QString& remoteTitle)
{
    if (!needsPush) {
        addOpenPageItem(menu, "Create Pull Request on " + remoteTitle + "...", context, "openInBrowser", url);
        return;
    }
    addCommandItem(menu, "Push and Create Pull Request on " + remoteTitle + "...", context.controller,
                   {"CreatePullRequest", "pushAndOpen", describeArguments(branch, remote, url.toString())},
                   [branch, remote, url](RepositoryController* controller) {
                       CreatePullRequestCommand::pushAndOpen(CommandSupport::hostOf(controller), branch, remote, url);
                   });
}

void addPushItem(QMenu* menu, const QString& title, const MenuContext& context, const LocalBranchPtr& branch,
                 const RemotePtr& remote)
{
    addCommandItem(menu, title, context.controller, {"Push", "execute", describeArguments(branch, remote)},
                   [branch, remote](RepositoryController* controller) {
                       // Checked at the click and not when the menu is built, because the
                       // document's module is read afresh from the tab.
                       if (controller->document()->gitModule())
                           Push::execute(CommandSupport::hostOf(controller), branch, remote);
                   });
}

} // namespace

// A configured account decides the service; the repository URL is consulted when the remote has no
// account.
RemoteType hostingKind(const Remote& remote)
{
    return remote.account() ? remote.account()->serviceType : remote.repositoryUrl().remoteType();
}

// No remotes gives a disabled entry that names origin, one remote gives a direct entry, and two or
// more give a submenu with one entry per remote. The disabled entry keeps the command visible
// where it cannot run.
void addPushItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch, const RemoteList& remotes)
{
    const QString title = "Push '" + branch->name() + "' to";
    if (remotes.empty()) {
        addDisabledItem(menu, title + " origin…");
    } else if (remotes.size() == 1) {
        addPushItem(menu, title + " '" + remotes.front()->name() + "'…", context, branch, remotes.front());
    } else {
        QMenu* submenu = addSubmenu(menu, title);
        for (const RemotePtr& remote : remotes)
            addPushItem(submenu, remote->name() + "…", context, branch, remote);
    }
}

// Offers a page for the remotes that pageUrl yields an address for. With one remote in the list
// the entry sits directly in the menu; with several it goes into a submenu, even if a single offer
// is left after the others are skipped.
void addPullRequestItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                         const RemoteBranchPtr& upstream, const RemoteList& remotes)
{
    if (!context.data || remotes.empty())
        return;
    const bool isAhead = CreatePullRequestCommand::hasCommitsUpstreamLacks(*context.data, *branch);
    // The source branch is worked out per remote, as its name may depend on the upstream;
    // `upstream` may be null here.
    const auto source = [&](const Remote& remote) {
        return CreatePullRequestCommand::sourceBranch(*branch, upstream.get(), remote);
    };
    if (remotes.size() == 1) {
        const RemotePtr& remote = remotes.front();
        // Without an upstream the branch counts as unpushed, so the entry pushes first whatever
        // isAhead says.
        if (const auto url = CreatePullRequestCommand::pageUrl(*remote, source(*remote)))
            addPullRequestItem(menu, context, branch, remote, *url, upstream ? isAhead : true,
                               "'" + remote->name() + "'");
        return;
    }
    struct Offer {
        RemotePtr remote;
        QUrl url;
        bool needsPush;
    };
    std::vector<Offer> offers;
    // Stands in when references are not loaded; no remote is then found to hold the upstream, so
    // the offers that remain ask for a push.
    const QList<std::shared_ptr<const RemoteBranch>> none;
    const auto& remoteBranches = context.data->references ? context.data->references->remoteBranches() : none;
    for (const RemotePtr& remote : remotes) {
        const auto url = CreatePullRequestCommand::pageUrl(*remote, source(*remote));
        if (!url)
            continue;
        // Finds out whether this remote is the one that holds the tracked branch. An unset
        // upstream compares unequal to any name, so the result is then false.
        const bool hasUpstreamThere = std::any_of(remoteBranches.begin(), remoteBranches.end(), [&](const auto& remoteBranch) {
            return remoteBranch->fullReference() == branch->upstreamFullReference() && remoteBranch->remote() == remote->name();
        });
        // For a branch that tracks 'origin' and is not ahead, the offer for 'origin' opens the
        // page directly while the one for 'fork' pushes first. If the branch is ahead, both push
        // first.
        offers.push_back({remote, *url, !hasUpstreamThere || isAhead});
    }
    // Decided before the submenu is created, so that no empty submenu appears.
    if (offers.empty())
        return;
    QMenu* submenu = addSubmenu(menu, QStringLiteral("Create Pull Request"));
    for (const Offer& offer : offers)
        addPullRequestItem(submenu, context, branch, offer.remote, offer.url, offer.needsPush, "'" + offer.remote->name() + "'");
}

// The branch already lives on its remote, so there is no push variant. The remote is found by
// name, and nothing is added if it is not in the list or has no page address.
void addRemoteBranchPullRequestItem(QMenu* menu, const MenuContext& context, const RemoteBranchPtr& branch,
                                    const RemoteList& remotes)
{
    const auto remote = std::find_if(remotes.begin(), remotes.end(),
                                     [&](const RemotePtr& candidate) { return candidate->name() == branch->remote(); });
    if (remote == remotes.end())
        return;
    if (const auto url = CreatePullRequestCommand::pageUrl(**remote, branch->shortName()))
        addOpenPageItem(menu, "Create Pull Request on " + (*remote)->name() + "…", context, "openInBrowser", *url);
}

// Follows the same three cases as addPushItems. `submenuTitle` and `itemPrefix` are used just for
// two or more remotes; the other cases build their own titles from the tag's name.
void addTagPushItems(QMenu* menu, const MenuContext& context, const TagPtr& tag, const RemoteList& remotes,
                     const QString& submenuTitle, const QString& itemPrefix)
{
    const auto addItem = [&](QMenu* into, const QString& title, const RemotePtr& remote) {
        addCommandItem(into, title, context.controller, {"PushTag", "execute", describeArguments(tag, remote)},
                       [tag, remote](RepositoryController* controller) { PushTag::execute(CommandSupport::hostOf(controller), tag, remote); });
    };
    if (remotes.empty()) {
        addDisabledItem(menu, "Push '" + tag->name() + "' to origin…");
    } else if (remotes.size() == 1) {
        addItem(menu, "Push '" + tag->name() + "' to '" + remotes.front()->name() + "'…", remotes.front());
    } else {
        QMenu* submenu = addSubmenu(menu, submenuTitle);
        for (const RemotePtr& remote : remotes)
            addItem(submenu, itemPrefix + remote->name() + "…", remote);
    }
}

// Without settings nothing is added, not even the separator. Without `references` the submenu has
// the start entries but no finish entries, so a caller can leave finishing out by passing nullopt.
void addGitFlowItems(QMenu* menu, const MenuContext& context, const std::optional<QList<ReferencePtr>>& references,
                     const std::optional<GitFlowSettings>& settings)
{
    if (!settings)
        return;
    addMenuSeparator(menu);
    QMenu* flow = addSubmenu(menu, QStringLiteral("Git Flow"));
    const auto addFinish = [&](QMenu* at, GitFlowBranchKind kind, const LocalBranchPtr& branch) {
        addCommandItem(at, "Finish " + branch->name() + "…", context.controller,
                       {"GitFlow", "finish", {gitFlowKindWord(kind), branch->fullReference()}},
                       [kind, branch](RepositoryController* tab) {
                           GitFlow::finish(CommandSupport::hostOf(tab), kind, branch);
                       });
    };
    if (references) {
        QList<LocalBranchPtr> features, releases, hotfixes;
        for (const ReferencePtr& reference : *references) {
            // Remote branches and tags fail this cast and are skipped: finishing works on local
            // branches.
            const auto branch = std::dynamic_pointer_cast<const LocalBranch>(reference);
            if (!branch)
                continue;
            // The three tests are separate, so with overlapping prefixes one branch can land in
            // more than one list.
            if (branch->name().startsWith(settings->featurePrefix))
                features << branch;
            if (branch->name().startsWith(settings->releasePrefix))
                releases << branch;
            if (branch->name().startsWith(settings->hotfixPrefix))
                hotfixes << branch;
        }
        // Two features such as feature/a and feature/b go into their own submenu; a single one is
        // placed directly in the Git Flow menu. With none, the loop below adds nothing.
        QMenu* featureMenu = features.size() > 1 ? addSubmenu(flow, QStringLiteral("Finish Feature")) : flow;
        for (const LocalBranchPtr& feature : features)
            addFinish(featureMenu, GitFlowBranchKind::feature, feature);
        // Just the first release and the first hotfix are offered, so the order of `references`
        // decides which one appears when there are several.
        if (!releases.isEmpty())
            addFinish(flow, GitFlowBranchKind::release, releases.front());
        if (!hotfixes.isEmpty())
            addFinish(flow, GitFlowBranchKind::hotfix, hotfixes.front());
    }
    addMenuSeparator(flow);
    addGitFlowStartItems(flow, context.controller);
}

void addGitFlowStartItems(QMenu* menu, const QPointer<RepositoryController>& controller)
{
    // Naming std::pair in the first element fixes the list's type; the other two braces are
    // converted to it.
    for (const auto& [title, kind] : {std::pair{"Start Feature…", GitFlowBranchKind::feature},
                                      {"Start Release…", GitFlowBranchKind::release},
                                      {"Start Hotfix…", GitFlowBranchKind::hotfix}})
        addCommandItem(menu, QString::fromUtf8(title), controller, {"GitFlow", "start", {gitFlowKindWord(kind)}},
                       [kind](RepositoryController* tab) { GitFlow::start(CommandSupport::hostOf(tab), kind); });
}

// Lets the user pick, change or remove the upstream of `branch`. The submenu is created at once
// but stays empty until it is first shown; `listed` is captured by value for that moment, so the
// entries reflect the branches known when the menu was built.
void addTrackingItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                      const QList<RemoteBranchPtr>& listed)
{
    QMenu* tracking = addSubmenu(menu, QStringLiteral("Tracking"));
    if (listed.isEmpty()) {
        // An empty submenu could not be told from one still to be filled, so it is disabled
        // through its entry in the parent menu.
        tracking->menuAction()->setEnabled(false);
        return;
    }
    // A repository may have thousands of remote branches: they are listed when the submenu
    // opens, so that the branch menu itself opens at once.
    QObject::connect(tracking, &QMenu::aboutToShow, tracking, [tracking, controller = context.controller, branch, listed] {
        // Filling happens once. Without this check a second opening would append the entries again
        // and connect triggered a second time, so that one click would run the command twice.
        if (!tracking->isEmpty())
            return;
        std::vector<RemoteBranchPtr> remoteBranches(listed.begin(), listed.end());
        // Numeric comparison puts 'v2' before 'v10'. The sort is stable, so names that differ just
        // in case keep the order they came in.
        std::stable_sort(remoteBranches.begin(), remoteBranches.end(),
                         [](const RemoteBranchPtr& a, const RemoteBranchPtr& b) {
                             return compareNumerically(a->name(), b->name(), Qt::CaseInsensitive) < 0;
                         });
        // Shared by the removal entry and the branch list; a null `upstream` means that tracking
        // is removed.
        const auto run = [controller, branch](const RemoteBranchPtr& upstream) {
            MenuCommands::run(controller, {"UpdateTrackingReference", "execute", describeArguments(branch, upstream)},
                              [branch, upstream](RepositoryController* target) {
                                  UpdateTrackingReference::execute(CommandSupport::hostOf(target), branch, upstream);
                              });
        };
        const QString upstream = branch->upstreamFullReference().value_or(QString());
        if (!upstream.trimmed().isEmpty()) {
            addPlainItem(tracking, QStringLiteral("Remove tracking reference"), [run] { run(nullptr); });
            addMenuSeparator(tracking);
        }
        // One handler for the whole list: an item holds only its branch's place in it.
        QList<QAction*> items;
        items.reserve(qsizetype(remoteBranches.size()));
        for (size_t i = 0; i < remoteBranches.size(); ++i) {
            // The submenu is the parent, so the actions are deleted with it; addActions() alone
            // would not take ownership.
            auto* item = new QAction(menuText(remoteBranches[i]->name()), tracking);
            item->setCheckable(true);
            item->setChecked(remoteBranches[i]->fullReference() == upstream);
            // The position in the sorted vector. The handler below keeps that same vector, so its
            // order must not change after this loop.
            item->setData(qulonglong(i));
            items.append(item);
        }
        tracking->addActions(items);
        QObject::connect(tracking, &QMenu::triggered, tracking,
                         [run, remoteBranches = std::move(remoteBranches)](QAction* item) {
                             bool isListed = false;
                             // triggered also fires for the removal entry, which is given no
                             // position here. Converting missing data fails and leaves isListed
                             // false, so that click is not taken for position 0.
                             const qulonglong i = item->data().toULongLong(&isListed);
                             if (isListed && i < remoteBranches.size())
                                 run(remoteBranches[i]);
                         });
    });
}

// addCodeReviewItems does not ask this itself: with no agents it would add an empty AI submenu and
// still start the check of the history.
bool offersCodeReview()
{
    return !ShowAiCodeReview::offeredAgents().isEmpty();
}

// Adds one entry per offered agent, to review `branch` against the upstream of the local main
// branch. Nothing is added when the repository data is not loaded, no local main branch is found
// or that branch has no upstream.
void addCodeReviewItems(QMenu* menu, const MenuContext& context, const ReferencePtr& branch)
{
    if (!context.data || !context.data->references || !context.gitModule || !branch)
        return;
    const RepositoryReferences& references = *context.data->references;
    const auto main =
        leanbranching::localMainBranch(references, context.gitModule->settings().values().leanBranchingMainBranch);
    const auto upstream = main ? leanbranching::upstreamBranch(references, *main) : nullptr;
    if (!upstream)
        return;
    QMenu* ai = addSubmenu(menu, QStringLiteral("AI"));
    // Weak pointers, because the menu may be destroyed before the background result arrives.
    QList<QPointer<QAction>> reviews;
    for (const std::optional<AiAgent>& agent : ShowAiCodeReview::offeredAgents()) {
        reviews << addCommandItem(
            ai, ShowAiCodeReview::itemTitle(agent), context.controller,
            {"ShowAiCodeReview", "execute", {describeArgument(branch.get()), ShowAiCodeReview::itemTitle(agent)}},
            [module = context.gitModule, upstream, branch, agent](RepositoryController* controller) {
                // The merge base comes back after this call has returned, and the tab may close in
                // between; the result callback therefore tests a weak pointer.
                QPointer<RepositoryController> tab(controller);
                // The merge base is git's to find: off the GUI thread.
                CommandSupport::runInOrder<GitResult<Sha>>(
                    [module, upstream, branch] { return git::revisions::mergeBase(*module, upstream->sha(), branch->sha()); },
                    [tab, branch, agent](GitResult<Sha> base) {
                        if (!tab)
                            return;
                        // A failed merge base is shown as an error in the tab and no review
                        // starts, since there would be no commit to compare from.
                        if (!base.ok()) {
                            tab->document()->showError(base.error());
                            return;
                        }
                        ShowAiCodeReview::execute(
                            tab, AiCodeReviewTarget::branch(base.value(), branch->sha(), branch->name(), branch->fullReference()),
                            agent);
                    });
            },
            {}, false);
    }
    // Counting walks history: the items wait for it off the GUI thread, the menu shows at once.
    CommandSupport::runInOrder<bool>(
        [module = context.gitModule, branch, upstream] {
            // Compares with the upstream of main, not with the branch's own upstream: a fully
            // pushed branch can still have commits to review.
            return git::log::isAhead(*branch, *module, *upstream);
        },
        [reviews](bool ahead) {
            // The entries were created disabled; they stay so if the branch has nothing beyond
            // main's upstream, and those already deleted are skipped.
            for (const QPointer<QAction>& item : reviews)
                if (item)
                    item->setEnabled(ahead);
        });
}

// `keep` selects which commands for `target` appear, and `parameter` is what the environment adds
// to the module. Without a module there is no environment to run in, so no section is added.
void addCustomCommandItems(QMenu* menu, const MenuContext& context, CustomCommand::Target target,
                           const std::function<bool(const CustomCommand&)>& keep,
                           const CustomCommandEnvironment::Parameter& parameter)
{
    if (context.gitModule)
        CustomCommandMenuItems::addSection(menu, CommandSupport::hostOf(context.controller), target,
                                           CustomCommandEnvironment(context.gitModule, {parameter}), keep);
}

// Works out the kind of reference by casting and filters the custom commands by it. A reference
// that is none of the three kinds leaves `kind` empty, and then just the commands without a list
// of targets are kept.
void addReferenceCustomCommandItems(QMenu* menu, const MenuContext& context, const ReferencePtr& reference)
{
    std::optional<CustomCommand::ReferenceTarget> kind;
    if (std::dynamic_pointer_cast<const LocalBranch>(reference))
        kind = CustomCommand::ReferenceTarget::localBranch;
    else if (std::dynamic_pointer_cast<const RemoteBranch>(reference))
        kind = CustomCommand::ReferenceTarget::remoteBranch;
    else if (std::dynamic_pointer_cast<const Tag>(reference))
        kind = CustomCommand::ReferenceTarget::tag;
    addCustomCommandItems(
        menu, context, CustomCommand::Target::reference,
        [kind](const CustomCommand& command) {
            // No list means no restriction. With a list of localBranch and tag, a tag keeps the
            // command and a remote branch drops it.
            if (!command.referenceTargets)
                return true;
            // `kind` is tested first because reading an empty optional with * is undefined.
            return kind && std::find(command.referenceTargets->begin(), command.referenceTargets->end(), *kind)
                               != command.referenceTargets->end();
        },
        CustomCommandEnvironment::Parameter::ofReference(reference));
}

} // namespace krel::ReferenceSections
