/*
 * Offers the references that fit one command argument. The constructor narrows the repository's
 * references by the argument's type, and for a branch argument also by the remote in its tag, then
 * takes the pinned ones out of that result. It sets no rows itself: each call of `filter` ranks
 * both lists against the query and builds the rows anew.
 */
#include "QuickLaunch/Providers/ReferenceCommandProvider.h"

#include "Appearance/Theme.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "QuickLaunch/Providers/FuzzyMatcher.h"

namespace krel {

namespace {

const QString remoteTrackingPrefix = QStringLiteral("refs/remotes/");

// Also true for classes derived from `T`, so testing for `Branch` accepts local and remote
// branches alike.
template <class T>
bool isReferenceOf(const ReferencePtr& reference)
{
    return bool(std::dynamic_pointer_cast<const T>(reference));
}

} // namespace

ReferenceCommandProvider::ReferenceCommandProvider(const QList<ReferencePtr>& references, const QStringList& pinned,
                                                   const CommandDescriptor::Argument& argument)
    : type_(argument.type)
{
    using Type = CommandDescriptor::ArgumentType;
    // Appends in the order of `references`, so successive calls form groups: for a branch argument
    // with a remote, its local branches come first, then the remote ones.
    const auto keep = [&](auto test) {
        for (const ReferencePtr& reference : references)
            if (test(reference))
                allReferences_.push_back(reference);
    };
    switch (type_) {
    case Type::reference:
        keep([](const ReferencePtr&) { return true; });
        headerString_ = QStringLiteral("References");
        break;
    case Type::tag:
        keep(isReferenceOf<Tag>);
        headerString_ = QStringLiteral("Tags");
        break;
    case Type::branch:
        // A tag that is empty, of another type or a null remote falls through to the unrestricted
        // list of branches.
        if (const auto* remote = std::any_cast<std::shared_ptr<const Remote>>(&argument.tag); remote && *remote) {
            keep([&](const ReferencePtr& r) { return isReferenceOf<LocalBranch>(r) && belongsTo(r, **remote); });
            keep([&](const ReferencePtr& r) { return isReferenceOf<RemoteBranch>(r) && belongsTo(r, **remote); });
        } else {
            keep(isReferenceOf<Branch>);
        }
        headerString_ = QStringLiteral("Branches");
        break;
    case Type::localBranch:
        keep(isReferenceOf<LocalBranch>);
        headerString_ = QStringLiteral("Local Branches");
        break;
    case Type::remoteBranch:
        keep(isReferenceOf<RemoteBranch>);
        headerString_ = QStringLiteral("Remote Branches");
        break;
    default:
        qFatal("Invalid argument type");
    }
    // Pinned references keep the order of `allReferences_`, not that of `pinned`. A pinned name
    // that is gone or of the wrong kind matches nothing and is skipped.
    for (const ReferencePtr& reference : allReferences_)
        if (pinned.contains(reference->fullReference()))
            pinnedReferences_.push_back(reference);
}

bool ReferenceCommandProvider::belongsTo(const ReferencePtr& reference, const Remote& remote)
{
    if (const auto remoteBranch = std::dynamic_pointer_cast<const RemoteBranch>(reference))
        return remoteBranch->remote() == remote.name();
    const auto local = std::dynamic_pointer_cast<const LocalBranch>(reference);
    // Neither kind of branch, a tag for instance, belongs to no remote.
    if (!local)
        return false;
    const std::optional<QString>& upstream = local->upstreamFullReference();
    // A branch without an upstream, or with one outside refs/remotes/ such as refs/heads/main,
    // counts as belonging to whichever remote is asked about, so it appears under each of them.
    if (!upstream || !upstream->startsWith(remoteTrackingPrefix))
        return true;
    // The remote's name must be followed by "/": origin2's branches are not origin's.
    return upstream->startsWith(remoteTrackingPrefix + remote.name() + u'/');
}

CommandProviderItem ReferenceCommandProvider::item(const ReferencePtr& reference)
{
    // The icons are fetched on the first call and reused for every later row.
    static const QIcon tagIcon = Theme::image(Theme::shared().resourceTag);
    static const QIcon branchIcon = Theme::image(Theme::shared().resourceBranch);
    CommandProviderItem row;
    row.kind = CommandProviderItem::Kind::reference;
    row.title = reference->name();
    row.icon = isReferenceOf<Tag>(reference) ? tagIcon : branchIcon;
    // The row carries the reference itself, so a choice needs no lookup by name.
    row.value = reference;
    return row;
}

std::vector<ReferencePtr> ReferenceCommandProvider::matching(const QString& query,
                                                             const std::vector<ReferencePtr>& references)
{
    return FuzzyMatcher::rank<ReferencePtr>(query, references,
                                            [](const ReferencePtr& r) { return FuzzyMatcher::Text::of(r->name()); });
}

void ReferenceCommandProvider::filter(const QString& query)
{
    // The two lists are ranked separately, so a pinned match shows twice: under "Pinned" and in
    // its place in the full section.
    const std::vector<ReferencePtr> matched = matching(query, allReferences_);
    const std::vector<ReferencePtr> pinned = matching(query, pinnedReferences_);
    std::vector<CommandProviderItem> items;
    if (!pinned.empty()) {
        items.push_back(CommandProviderItem::header(QStringLiteral("Pinned")));
        for (const ReferencePtr& reference : pinned)
            items.push_back(item(reference));
    }
    // This header stays even when nothing matches, whereas the pinned one appears only with rows
    // below it.
    items.push_back(CommandProviderItem::header(headerString_));
    for (const ReferencePtr& reference : matched)
        items.push_back(item(reference));
    setItems(std::move(items));
}

} // namespace krel
