#pragma once

#include "GitValues/GitConfigSection.h"
#include "GitValues/GitResult.h"

#include <QList>
#include <QString>

namespace krel {

// One git configuration file as the core parses it: sections in file order, no includes.
class BtGitConfigFile {
public:
    static krel::GitResult<QList<GitConfigSection>> read(const QString& path);
};

} // namespace krel
