#pragma once

#include "Git/RemoteType.h"

#include <QString>
#include <QUrl>

#include <memory>

class Account;

// One entry of the account manager's list as the remote listing matches and compares it; the
// caller reads the list on the manager's queue.
struct RemoteAccount {
    std::shared_ptr<const Account> account;
    RemoteType serviceType = RemoteType::Unknown;
    QUrl serverUrl;
    QString username;
    QString host;

    // The account's own equality: service, server and exact user name.
    friend bool operator==(const RemoteAccount& a, const RemoteAccount& b)
    {
        return a.serviceType == b.serviceType && a.serverUrl == b.serverUrl && a.username == b.username;
    }
};
