#include "Window/Launch/LaunchArguments.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringDecoder>

namespace krel {

namespace {

const QString githubPrefix = QStringLiteral("x-github-client://openRepo/");
const QString clonePrefix = QStringLiteral("sourcetree://cloneRepo?cloneUrl=");
const QString launcherSeparator = QStringLiteral("#!_sep_w!#");

bool isSchemePrefixed(const QString& argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(argument).hasMatch();
}

// Percent-decoding that fails on a malformed escape or on bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    static const QRegularExpression malformed(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (malformed.match(text).hasMatch())
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

LaunchArguments LaunchArguments::parse(const QStringList& arguments, const QString& workingDirectory)
{
    LaunchArguments parsed;
    const QDir base(workingDirectory);
    for (const QString& argument : arguments) {
        if (argument.contains(launcherSeparator))
            parsed.launcherRequests.append(argument);
        else if (argument.startsWith(QLatin1String("file://")))
            parsed.fileUrls.append(QUrl(argument));
        else if (isSchemePrefixed(argument))
            parsed.urlEvents.append(argument);
        else if (!argument.isEmpty())
            parsed.folders.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return parsed;
}

std::optional<QString> LaunchArguments::cloneUrl(const QString& url)
{
    // Only the leading prefix goes: the repository URL may hold the same text further on.
    std::optional<QString> repository;
    if (url.startsWith(githubPrefix))
        repository = url.mid(githubPrefix.size());
    else if (url.startsWith(clonePrefix))
        repository = percentDecoded(url.mid(clonePrefix.size()));
    if (!repository)
        return std::nullopt;
    const qsizetype ampersand = repository->indexOf(u'&');
    return ampersand < 0 ? *repository : repository->left(ampersand);
}

} // namespace krel
