#pragma once

#include <QStringList>

namespace krel {

// A git command whose paths after "--" stand for themselves: a folder typed or recorded as "lib*"
// is that folder, not every path the pattern matches.
inline QStringList literalPathspecs(QStringList command)
{
    command.prepend(QStringLiteral("--literal-pathspecs"));
    return command;
}

} // namespace krel
