/*
 * Keeps a local branch's upstream as a full reference name and derives the remote's name from that
 * text on each call.
 */
#include "Git/Refs/LocalBranch.h"

namespace krel {

LocalBranch::LocalBranch(Sha sha, QString fullReference, QString name, QDateTime committerDate, bool isActive,
                         std::optional<QString> upstreamFullReference)
    : Branch(sha, std::move(fullReference), std::move(name), std::move(committerDate)), isActive_(isActive),
      upstreamFullReference_(std::move(upstreamFullReference))
{
}

std::optional<QString> LocalBranch::upstreamRemoteName() const
{
    if (!upstreamFullReference_)
        return std::nullopt;
    static const QString prefix = QStringLiteral("refs/remotes/");
    const QString& upstream = *upstreamFullReference_;
    // A local upstream such as "refs/heads/main" lacks the prefix and ends here.
    const qsizetype start = upstream.indexOf(prefix);
    if (start < 0)
        return std::nullopt;
    const qsizetype remoteStart = start + prefix.size();
    // In "refs/remotes/origin/feature/x" the name runs from index 13 to the slash at 19, giving
    // "origin".
    const qsizetype slash = upstream.indexOf(u'/', remoteStart);
    if (slash < 0)
        return std::nullopt;
    return upstream.mid(remoteStart, slash - remoteStart);
}

} // namespace krel
