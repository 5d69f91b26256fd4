/*
 * Builds remote branches from full reference names and decides where the remote's name ends.
 * create splits at the first slash, which suits a remote of one component; splitAtRemote corrects
 * that split once the configured remotes are known.
 */
#include "Git/Refs/RemoteBranch.h"

namespace krel {

std::shared_ptr<const RemoteBranch> RemoteBranch::create(const QString& fullReference, const Sha& sha,
                                                         const QDateTime& committerDate)
{
    static const QString prefix = QStringLiteral("refs/remotes/");
    // For "refs/remotes/origin/feature/x" the rest is "origin/feature/x", so the remote is
    // "origin" and the short name "feature/x".
    const qsizetype start = fullReference.indexOf(prefix);
    if (start < 0)
        return nullptr;
    const QString rest = fullReference.mid(start + prefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0)
        return nullptr;
    return std::make_shared<const RemoteBranch>(sha, fullReference, rest, committerDate, rest.left(slash),
                                                rest.mid(slash + 1));
}

std::shared_ptr<const RemoteBranch> RemoteBranch::splitAtRemote(std::shared_ptr<const RemoteBranch> branch,
                                                                const QStringList& remoteNames)
{
    const QString& rest = branch->name();
    QString longest;
    for (const QString& remote : remoteNames) {
        // The added slash makes the match end at a component: "team" matches "team/x" but not
        // "teamwork/x". With "team" and "team/alice" configured, "team/alice/fix" gives
        // "team/alice" and "fix".
        if (remote.size() > longest.size() && rest.startsWith(remote + u'/'))
            longest = remote;
    }
    if (longest.isEmpty() || longest == branch->remote())
        return branch;
    return std::make_shared<const RemoteBranch>(branch->sha(), branch->fullReference(), rest,
                                                branch->committerDate(), longest, rest.mid(longest.size() + 1));
}

RemoteBranch::RemoteBranch(Sha sha, QString fullReference, QString name, QDateTime committerDate, QString remote,
                           QString shortName)
    : Branch(sha, std::move(fullReference), std::move(name), std::move(committerDate)), remote_(std::move(remote)),
      shortName_(std::move(shortName))
{
}

} // namespace krel
