#pragma once

#include "Git/Remotes/RemoteType.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <vector>

namespace krel {

class Remote;

// The hosting service of a remote: its account knows the service better than its URL.
krel::RemoteType hostingType(const krel::Remote& remote);

// The logo of the named remote's hosting service; the generic remote image for a remote that is
// not listed or a service without a logo.
QIcon remoteIcon(const std::vector<std::shared_ptr<const krel::Remote>>& remotes, const QString& remoteName);

} // namespace krel
