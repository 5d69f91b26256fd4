#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Settings/GitFlowSettings.h"

#include <QList>

#include <functional>

#include <optional>
#include <vector>

class QMenu;

namespace krel {

using RemoteList = std::vector<std::shared_ptr<const Remote>>;

// The item groups the reference menus of the sidebar and the revision list share.
namespace ReferenceSections {

// "Push '<branch>' to origin…" (disabled, no remote), "… to '<remote>'…", or a submenu
// "Push '<branch>' to" with one "<remote>…" per remote.
void addPushItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch, const RemoteList& remotes);

// Create a pull request for a local branch, pushing it first when the remote lacks its commits.
// `upstream`: the branch's upstream or null.
void addPullRequestItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                         const RemoteBranchPtr& upstream, const RemoteList& remotes);

// "Create Pull Request on <remote>…" for a remote branch, when its hosting service has the page.
void addRemoteBranchPullRequestItem(QMenu* menu, const MenuContext& context, const RemoteBranchPtr& branch,
                                    const RemoteList& remotes);

// Push items of a tag: "Push '<tag>' to origin…" (disabled), "… to '<remote>'…", or a parent
// `submenuTitle` whose items are `itemPrefix` + "<remote>…".
void addTagPushItems(QMenu* menu, const MenuContext& context, const TagPtr& tag, const RemoteList& remotes,
                     const QString& submenuTitle, const QString& itemPrefix);

// A separator and the "Git Flow" submenu: finish items for the given branches, then start items.
void addGitFlowItems(QMenu* menu, const MenuContext& context, const std::optional<QList<ReferencePtr>>& references,
                     const std::optional<GitFlowSettings>& settings);
// "Start Feature…", "Start Release…", "Start Hotfix…".
void addGitFlowStartItems(QMenu* menu, const QPointer<RepositoryController>& controller);

// The "Tracking" submenu of a local branch over the remote branches.
void addTrackingItems(QMenu* menu, const MenuContext& context, const LocalBranchPtr& branch,
                      const QList<RemoteBranchPtr>& remoteBranches);

// Whether a branch menu carries the AI section (an AI agent is available).
bool offersCodeReview();
// The "AI" submenu of a branch; nothing without a main branch and its upstream.
void addCodeReviewItems(QMenu* menu, const MenuContext& context, const ReferencePtr& branch);

// A separator and the user's custom commands of `target` that `keep` accepts, each run with
// `parameter`; nested in submenus by the "/" in their names.
void addCustomCommandItems(QMenu* menu, const MenuContext& context, CustomCommand::Target target,
                           const std::function<bool(const CustomCommand&)>& keep,
                           const CustomCommandEnvironment::Parameter& parameter);
// The custom commands for references that apply to the kind of `reference`.
void addReferenceCustomCommandItems(QMenu* menu, const MenuContext& context, const ReferencePtr& reference);

// The hosting service of a remote: its account's, else its URL's.
RemoteType hostingKind(const Remote& remote);

} // namespace ReferenceSections

} // namespace krel
