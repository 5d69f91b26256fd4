#pragma once

#include "Runs/Environment/EnvPathMode.h"
#include "Runs/Environment/GitInstance.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace krel {

using EnvPairs = QList<QPair<QString, QString>>;

// The environments of child processes, as the variables set on top of our own (a later pair
// wins): git runs get the task environment, other programs the shell environment.
class ChildEnvironment {
public:
    // The request's pairs come last, so they may replace any variable, PATH included.
    static EnvPairs taskEnvironment(const GitInstance& instance, EnvPathMode mode, const EnvPairs& env,
                                    const QStringList& sshKeys);
    static EnvPairs shellEnvironment(const GitInstance& instance, EnvPathMode mode);

    static QString envPath(EnvPathMode mode);
    static QString parentEnvPath();
    static QString defaultShellEnvPath();
    // ssh -i '<key>' … -F '/dev/null', each path quoted for the shell.
    static QString sshCommand(const QStringList& sshKeys);
    // 256 random bits from the system's generator, as hexadecimal text.
    static QString newToken();
    // The random per-launch token the askpass helper presents.
    static QString askPassToken();
    // The session-bus name the helpers call (KrelServiceName): the one this instance owns.
    static QString serviceName();
    static void setServiceName(const QString& name);
};

} // namespace krel
