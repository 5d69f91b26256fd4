#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"

#include <QStringList>

// Makes git LFS track path patterns (".gitattributes" of the work tree).
class LfsTrackGitCommand {
public:
    static krel::GitResult<std::monostate> execute(const krel::GitModule& gitModule, const QStringList& patterns);
    static QStringList arguments(const QStringList& patterns);
};
