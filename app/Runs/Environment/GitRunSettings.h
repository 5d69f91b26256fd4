#pragma once

#include "Runs/Environment/EnvPathMode.h"
#include "Runs/Environment/GitInstance.h"

#include <QStringList>

namespace krel {
class UserDefaults;

// The user's choices that shape every git run: the git instance, the PATH mode of runs that
// follow the preference, and the SSH keys ("sshKeys") handed to ssh. The application fills
// them in from its preferences at launch and whenever they change; runs read a copy.
struct GitRunSettings {
    GitInstance gitInstance = GitInstance::local();
    EnvPathMode envPathMode = EnvPathMode::parent;
    QStringList sshKeys;

    static GitRunSettings current();
    static void set(GitRunSettings settings);
    // The git instance and the PATH mode follow what `defaults` hold, now and at every change.
    static void follow(UserDefaults& defaults);
};

} // namespace krel
