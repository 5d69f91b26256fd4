#pragma once

#include "Hosting/Services/HostingModels.h"

#include <QJsonValue>

#include <functional>
#include <optional>

namespace krel {

// The notification layout GitHub and Gitea share; each service supplies how it reads the id,
// the date and the pull-request subject type, and how the subject's API address becomes a web address.
struct NotificationDialect {
    std::function<std::optional<QString>(const QJsonValue&)> id;
    std::function<std::optional<QDateTime>(const QString&)> date;
    QString pullRequestType; // the subject type of pull requests; "Issue" and "Commit" are shared
    std::function<QString(const QString&)> webAddress;
    // Whether the target id is taken from the API address (else from the web address).
    bool targetIdFromApiAddress = false;
};

// Logs each dropped notification once as a warning.
std::optional<RemoteServiceNotification> decodeNotification(
    const QJsonValue& element, const NotificationDialect& dialect);

} // namespace krel
