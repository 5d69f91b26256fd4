#pragma once

#include "Git/Commands/Keys/GpgKey.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QStringList>

// The user's usable secret GPG keys, listed by the first gpg found among `gpgLocations`
// (user-installed ones before the system's).
class GetGpgKeysCommand {
public:
    static const QStringList& defaultGpgLocations();

    static krel::GitResult<QList<GpgKey>> execute(const QStringList& gpgLocations = defaultGpgLocations());
    // Keys of gpg's colon listing; identities that follow a skipped key are dropped with it.
    static krel::GitResult<QList<GpgKey>> parse(const QString& listing);
};
