/*
 * Builds the object for a full reference name and defines how references are ordered and when they
 * are equal. create picks the class by the name's prefix. compare and the equality operator work
 * on the base class and look down to LocalBranch for the active flag and the upstream, so a new
 * field that matters for either has to be added to both.
 */
#include "Git/Refs/Reference.h"

#include "Git/Refs/BisectMark.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Text/NumericCompare.h"

#include <algorithm>
#include <limits>

namespace krel {

// committerTime_ reads the member committerDate_, because the parameter has been moved from by
// then; the member must therefore stay declared before it.
Reference::Reference(Sha sha, QString fullReference, QString name, QDateTime committerDate)
    : sha_(sha), fullReference_(std::move(fullReference)), name_(std::move(name)),
      committerDate_(std::move(committerDate)),
      committerTime_(committerDate_.isValid() ? committerDate_.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min())
{
}

QDateTime Reference::epoch() { return QDateTime::fromSecsSinceEpoch(0, Qt::UTC); }

ReferencePtr Reference::create(const Sha& sha, bool isActive, const QString& fullReference,
                               const std::optional<QString>& upstreamFullReference, const QString& dereferencedSha,
                               const QDateTime& committerDate)
{
    static const QString heads = QStringLiteral("refs/heads/");
    static const QString tags = QStringLiteral("refs/tags/");
    static const QString remotes = QStringLiteral("refs/remotes/");
    static const QString bisect = QStringLiteral("refs/bisect/");

    // Used only once the prefix is known to match, so "refs/heads/feature/x" gives "feature/x".
    const auto after = [&](const QString& prefix) { return fullReference.mid(fullReference.indexOf(prefix) + prefix.size()); };

    if (fullReference.startsWith(heads))
        return std::make_shared<const LocalBranch>(sha, fullReference, after(heads), committerDate, isActive,
                                                   upstreamFullReference);
    if (fullReference.startsWith(tags)) {
        if (const auto dereferenced = Sha::fromString(QStringView(dereferencedSha)))
            return std::make_shared<const Tag>(*dereferenced, fullReference, after(tags), committerDate, sha);
        return std::make_shared<const Tag>(sha, fullReference, after(tags), committerDate, std::nullopt);
    }
    if (fullReference.startsWith(remotes))
        return RemoteBranch::create(fullReference, sha, committerDate);
    if (fullReference.startsWith(bisect))
        return std::make_shared<const BisectMark>(sha, fullReference, after(bisect), committerDate);
    // Names such as "refs/stash" end here, and callers must drop the null before compare or sort,
    // which dereference their items.
    return nullptr;
}

int Reference::compare(const Reference& a, const Reference& b)
{
    if (const int byName = compareNumerically(a.fullReference_, b.fullReference_))
        return byName;
    if (a.sha_ != b.sha_)
        return a.sha_ < b.sha_ ? -1 : 1;
    // Name and id are equal from here on, so only two local branches can still differ: the active
    // one sorts after the inactive, and one with an upstream after one without.
    const auto* la = dynamic_cast<const LocalBranch*>(&a);
    const auto* lb = dynamic_cast<const LocalBranch*>(&b);
    if (!la || !lb)
        return 0;
    if (la->isActive() != lb->isActive())
        return la->isActive() ? 1 : -1;
    const auto& ua = la->upstreamFullReference();
    const auto& ub = lb->upstreamFullReference();
    if (ua.has_value() != ub.has_value())
        return ua ? 1 : -1;
    if (ua)
        return QString::compare(*ua, *ub, Qt::CaseSensitive);
    return 0;
}

void Reference::sort(QList<ReferencePtr>& references)
{
    std::stable_sort(references.begin(), references.end(),
                     [](const ReferencePtr& a, const ReferencePtr& b) { return compare(*a, *b) < 0; });
}

// The committer date takes no part, so references that differ only in it are equal.
bool operator==(const Reference& a, const Reference& b)
{
    if (a.sha_ != b.sha_ || a.fullReference_ != b.fullReference_)
        return false;
    const auto* la = dynamic_cast<const LocalBranch*>(&a);
    const auto* lb = dynamic_cast<const LocalBranch*>(&b);
    if (!la || !lb)
        return true;
    return la->isActive() == lb->isActive() && la->upstreamFullReference() == lb->upstreamFullReference();
}

} // namespace krel
