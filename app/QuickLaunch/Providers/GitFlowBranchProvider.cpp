/*
 * Lists the local branches whose names start with the prefix set for one git-flow type. The
 * constructor picks prefix and header and narrows the references once; each filter call matches
 * and sorts only that kept list.
 */
#include "QuickLaunch/Providers/GitFlowBranchProvider.h"

#include "Git/Refs/LocalBranch.h"
#include "Git/Settings/GitFlowSettings.h"
#include "Git/Text/NumericCompare.h"
#include "QuickLaunch/Providers/ReferenceCommandProvider.h"

#include <algorithm>

namespace krel {

GitFlowBranchProvider::GitFlowBranchProvider(const QList<ReferencePtr>& references, const GitFlowSettings& settings,
                                             CommandDescriptor::ArgumentType type)
    : type_(type)
{
    using Type = CommandDescriptor::ArgumentType;
    QString prefix;
    switch (type) {
    case Type::gitflowFeature:
        prefix = settings.featurePrefix;
        headerString_ = QStringLiteral("Git Flow Features");
        break;
    case Type::gitflowHotfix:
        prefix = settings.hotfixPrefix;
        headerString_ = QStringLiteral("Git Flow Hotfixes");
        break;
    case Type::gitflowRelease:
        prefix = settings.releasePrefix;
        headerString_ = QStringLiteral("Git Flow Releases");
        break;
    default:
        qFatal("Incorrect argument type");
    }
    // The cast gives null for a null pointer or another kind of reference, so `name()` is read on
    // local branches alone.
    for (const ReferencePtr& reference : references)
        if (std::dynamic_pointer_cast<const LocalBranch>(reference) && reference->name().startsWith(prefix))
            allLocalBranches_.push_back(reference);
}

void GitFlowBranchProvider::filter(const QString& query)
{
    std::vector<ReferencePtr> matched = ReferenceCommandProvider::matching(query, allLocalBranches_);
    // This order replaces the one from matching: the query decides which branches stay, not where
    // they stand.
    std::stable_sort(matched.begin(), matched.end(), [](const ReferencePtr& a, const ReferencePtr& b) {
        return compareNumerically(a->fullReference(), b->fullReference(), Qt::CaseInsensitive) < 0;
    });
    std::vector<CommandProviderItem> items;
    // Added even when no branch matches, so the first row is always one that cannot be selected.
    items.push_back(CommandProviderItem::header(headerString_));
    for (const ReferencePtr& reference : matched)
        items.push_back(ReferenceCommandProvider::item(reference));
    setItems(std::move(items));
}

} // namespace krel
