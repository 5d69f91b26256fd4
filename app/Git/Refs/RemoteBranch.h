#pragma once

#include "Git/Refs/Branch.h"

#include <memory>

namespace krel {

class RemoteBranch : public Branch {
public:
    // Null when the name has no "refs/remotes/<remote>/<branch>" part.
    static std::shared_ptr<const RemoteBranch> create(const QString& fullReference, const Sha& sha,
                                                      const QDateTime& committerDate);
    // The same branch split at the longest configured remote name it starts with, as git does
    // for a remote such as "team/alice"; itself when its first component already is a remote.
    static std::shared_ptr<const RemoteBranch> splitAtRemote(std::shared_ptr<const RemoteBranch> branch,
                                                             const QStringList& remoteNames);

    RemoteBranch(Sha sha, QString fullReference, QString name, QDateTime committerDate, QString remote,
                 QString shortName);

    const QString& remote() const { return remote_; }
    const QString& shortName() const { return shortName_; }

private:
    QString remote_;
    QString shortName_;
};

using RemoteBranchPtr = std::shared_ptr<const RemoteBranch>;

} // namespace krel
