#pragma once

#include "Git/Remotes/RemoteType.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace krel {

class Account;

// One entry of the account manager's list as the remote listing matches and compares it; the
// caller reads the list on the manager's queue.
struct RemoteAccount {
    std::shared_ptr<const krel::Account> account;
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

// The hosting accounts the repository refresh gives matching remotes and the remote sheet
// offers; the accounts feature installs the source at launch. Without one, there are none.
namespace RemoteAccounts {
void setSource(std::function<QList<RemoteAccount>()> source);
QList<RemoteAccount> current();
} // namespace RemoteAccounts

} // namespace krel
