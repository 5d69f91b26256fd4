#pragma once

#include "Models/EnvPathMode.h"
#include "Models/GitInstance.h"

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QStringList>

namespace krel {

using EnvPairs = QList<QPair<QString, QString>>;

// The environments of child processes: system tasks, core-runner runs and plain programs.
class ChildEnvironment {
public:
    static QProcessEnvironment taskEnvironment(const GitInstance& instance, EnvPathMode mode, const EnvPairs& env,
                                               const QStringList& sshKeys);
    // Pairs set on top of our own environment by the core runner; PATH comes last.
    static EnvPairs coreEnvironment(const GitInstance& instance, EnvPathMode mode, const EnvPairs& env);
    static QProcessEnvironment shellEnvironment(const GitInstance& instance, EnvPathMode mode);

    static QString envPath(EnvPathMode mode);
    static QString parentEnvPath();
    static QString defaultShellEnvPath();
    // ssh -i '<key>' … -F '/dev/null', each path quoted for the shell.
    static QString sshCommand(const QStringList& sshKeys);
    // The random per-launch token the askpass helper presents.
    static QString askPassToken();
};

} // namespace krel
