#pragma once

#include "Git/Remotes/RemoteAccount.h"
#include "Git/Remotes/RepositoryUrl.h"
#include "GitValues/GitConfigSection.h"

#include <QList>

#include <memory>
#include <optional>

namespace krel {

// One configured remote of a repository.
class Remote {
public:
    Remote(QString name, RepositoryUrl repositoryUrl, bool disableImplicitFetch, std::optional<RemoteAccount> account)
        : name_(std::move(name)), repositoryUrl_(std::move(repositoryUrl)),
          disableImplicitFetch_(disableImplicitFetch), account_(std::move(account))
    {
    }

    // The remotes of the "remote" sections that have a URL, sorted by name (case-insensitive,
    // digit runs by value), each with the first account serving its host and user.
    static QList<Remote> readRemotes(const QList<GitConfigSection>& gitConfig, const QList<RemoteAccount>& accounts);

    const QString& name() const { return name_; }
    const RepositoryUrl& repositoryUrl() const { return repositoryUrl_; }
    bool disableImplicitFetch() const { return disableImplicitFetch_; }
    const std::optional<RemoteAccount>& account() const { return account_; }

    friend bool operator==(const Remote&, const Remote&) = default;

private:
    QString name_;
    RepositoryUrl repositoryUrl_;
    bool disableImplicitFetch_;
    std::optional<RemoteAccount> account_;
};

using RemotePtr = std::shared_ptr<const Remote>;

} // namespace krel
