#pragma once

#include "GitValues/GitConfigSection.h"
#include "GitValues/GitResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace krel {

// One git configuration file as the core parses it: sections in file order, no includes.
class BtGitConfigFile {
public:
    static krel::GitResult<QList<GitConfigSection>> read(const QString& path);
    // A text in the same grammar, such as a file read already.
    static krel::GitResult<QList<GitConfigSection>> parse(const QByteArray& text);
};

} // namespace krel
