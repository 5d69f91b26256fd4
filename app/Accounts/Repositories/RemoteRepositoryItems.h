#pragma once

#include "Hosting/Services/HostingModels.h"

#include <QList>

#include <optional>

namespace krel {

// One row of an account's repository list: a repository, or the header of its owner's group.
struct RemoteRepositoryItem {
    std::optional<GitServiceRepository> repository;
    std::optional<QString> group;
    std::optional<QUrl> ownerAvatar;

    bool isHeader() const { return group.has_value(); }
};

namespace RemoteRepositoryItems {

// The repositories whose name or owner holds the trimmed filter, ignoring case. Starred ones stay
// a flat list in the service's order; the others go under one header per owner, the owners in
// plain (case-sensitive) text order.
QList<RemoteRepositoryItem> build(const QList<GitServiceRepository>& repositories, const QString& filter, bool starred);

} // namespace RemoteRepositoryItems

} // namespace krel
