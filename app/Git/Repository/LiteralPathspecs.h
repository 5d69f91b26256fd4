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

// The same for a command that reads its paths NUL-separated from standard input, so thousands of
// files make one run.
inline QStringList literalPathspecsFromInput(QStringList command)
{
    command << QStringLiteral("--pathspec-from-file=-") << QStringLiteral("--pathspec-file-nul");
    return literalPathspecs(std::move(command));
}

// A pathspec that keeps git's case-insensitive matching yet reads the text as itself.
inline QString literalCaseInsensitivePathspec(const QString& text)
{
    return QStringLiteral(":(icase,literal)") + text;
}

} // namespace krel
