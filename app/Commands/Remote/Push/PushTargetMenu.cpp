/*
 * Works out which targets the push sheet offers for a local branch on one remote, and which of
 * them is preselected. build first looks for the branch's upstream among the given remote
 * branches, then falls back to a name of its own making, and lists the existing branches, a custom
 * target if there is one and the custom action after that. It touches no widgets, so the caller
 * turns the entries into rows in the same order.
 */
#include "Commands/Remote/Push/PushTargetMenu.h"

namespace krel {

namespace {

const QString heads = QStringLiteral("refs/heads/");

} // namespace

QString PushTargetMenu::customDestination(const QString& customRefspec)
{
    return customRefspec.startsWith(QLatin1String("refs/")) ? customRefspec : heads + customRefspec;
}

RemoteBranchPtr PushTargetMenu::upstream(const QList<RemoteBranchPtr>& remoteBranches, const LocalBranch& localBranch)
{
    if (!localBranch.upstreamFullReference())
        return nullptr;
    for (const RemoteBranchPtr& branch : remoteBranches) {
        if (branch->fullReference() == *localBranch.upstreamFullReference())
            return branch;
    }
    return nullptr;
}

PushTargetMenu PushTargetMenu::build(const Remote& remote, const LocalBranch* localBranch,
                                     const QList<RemoteBranchPtr>& remoteBranches,
                                     const std::optional<QString>& customRefspec, bool pushRemote)
{
    PushTargetMenu menu;
    menu.entries.reserve(size_t(remoteBranches.size()) + 6);
    const auto addBranches = [&] {
        for (const RemoteBranchPtr& branch : remoteBranches)
            menu.entries.push_back({Kind::branch, branch->name(), heads + branch->shortName()});
    };
    // Without a local branch nothing can be proposed, so selected stays -1 and the custom action
    // is left out too.
    if (!localBranch) {
        addBranches();
        return menu;
    }
    std::optional<QString> proposal;
    QString targetName;
    if (const RemoteBranchPtr found = upstream(remoteBranches, *localBranch)) {
        proposal = "default (" + found->name() + ")";
        targetName = found->shortName();
    } else {
        QString wanted = localBranch->name();
        if (const auto& upstreamReference = localBranch->upstreamFullReference(); upstreamReference && !pushRemote) {
            // The upstream's remote may hold a slash itself ("team/alice"): prefer this remote's prefix.
            const QString ownPrefix = "refs/remotes/" + remote.name() + u'/';
            const QString marker = QStringLiteral("refs/remotes/");
            // Fallback for an upstream on another remote: in "refs/remotes/origin/main" the marker
            // is 13 characters long, the next slash is at 19, and the text from 20 on gives
            // "main". With no such slash the local name is kept.
            const qsizetype start = upstreamReference->indexOf(marker);
            const qsizetype slash = start < 0 ? -1 : upstreamReference->indexOf(u'/', start + marker.size());
            if (upstreamReference->startsWith(ownPrefix))
                wanted = upstreamReference->mid(ownPrefix.size());
            else if (slash >= 0)
                wanted = upstreamReference->mid(slash + 1);
        }
        targetName = wanted;
        const bool exists = std::any_of(remoteBranches.begin(), remoteBranches.end(),
                                        [&](const RemoteBranchPtr& b) { return b->shortName() == wanted; });
        // A name the remote already has needs no proposal; its own row in the branch list is
        // selected below instead.
        if (!exists)
            proposal = "new (" + remote.name() + "/" + wanted + ")";
    }
    if (proposal) {
        menu.entries.push_back({Kind::proposal, *proposal, heads + targetName});
        menu.selected = 0;
        // A default Entry is a separator, here between the proposal and the branches.
        menu.entries.push_back({});
    }
    const size_t firstBranch = menu.entries.size();
    addBranches();
    if (!proposal) {
        for (size_t i = firstBranch; i < menu.entries.size(); ++i) {
            if (menu.entries[i].destination == heads + targetName) {
                menu.selected = int(i);
                break;
            }
        }
    }
    if (!remoteBranches.isEmpty())
        menu.entries.push_back({});
    if (customRefspec) {
        const bool fullReference = customRefspec->startsWith(QLatin1String("refs/"));
        menu.entries.push_back({Kind::custom, fullReference ? *customRefspec : remote.name() + "/" + *customRefspec,
                                customDestination(*customRefspec)});
        // The custom target wins over any earlier preselection. With remote "origin", "topic" is
        // shown as "origin/topic" and goes to "refs/heads/topic", while "refs/for/main" is both
        // shown and pushed unchanged.
        menu.selected = int(menu.entries.size()) - 1;
    }
    menu.entries.push_back({Kind::customAction, QStringLiteral("Custom…"), QString()});
    return menu;
}

} // namespace krel
