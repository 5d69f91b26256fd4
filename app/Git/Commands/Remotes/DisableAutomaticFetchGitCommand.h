#pragma once

#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QString>

// Switches the background fetch of one remote off or on through a variable of its configuration.
class DisableAutomaticFetchGitCommand {
public:
    QString configKey = QStringLiteral("disableimplicitfetch");

    krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const krel::Remote& remote, bool disable) const;
};
