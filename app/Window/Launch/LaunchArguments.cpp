/*
 * Sorts the arguments of a launch into launcher requests, file URLs, links and folders, and takes
 * the repository URL out of a clone link. Each argument lands in at most one list.
 */
#include "Window/Launch/LaunchArguments.h"

#include <QDir>
#include <QRegularExpression>

namespace krel {

namespace {

const QString githubPrefix = QStringLiteral("x-github-client://openRepo/");
const QString launcherSeparator = QStringLiteral("#!_sep_w!#");

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory)
{
    LaunchArguments parsed;
    const QDir base(workingDirectory);
    for (const QString& argument : arguments) {
        // The order of the tests matters: a file URL also matches isLink and would end up among
        // the links if that were asked first. An empty argument is dropped, since it would resolve
        // to the working directory. With "/home/a" as base, "../b" becomes "/home/b".
        if (argument.contains(launcherSeparator))
            parsed.launcherRequests.append(argument);
        else if (argument.startsWith(QLatin1String("file://")))
            parsed.fileUrls.append(QUrl(argument));
        else if (isLink(argument))
            parsed.urlEvents.append(argument);
        else if (!argument.isEmpty())
            parsed.folders.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return parsed;
}

bool LaunchArguments::isLink(const QString& argument)
{
    // The "://" is required, so "host:repo" is taken for a folder.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(argument).hasMatch();
}

std::optional<QString> LaunchArguments::cloneUrl(const QString& url)
{
    if (!url.startsWith(githubPrefix))
        return std::nullopt;
    // Only the leading prefix goes: the repository URL may hold the same text further on. It is
    // taken as it came, still percent-encoded.
    const QString repository = url.mid(githubPrefix.size());
    // "repo&branch=x" is cut to "repo".
    const qsizetype ampersand = repository.indexOf(u'&');
    return ampersand < 0 ? repository : repository.left(ampersand);
}

} // namespace krel
