#include "Git/Remotes/RepositoryUrl.h"

#include <QRegularExpression>

namespace krel {

namespace {

// The SSH endpoint of the older Azure DevOps domain: "<organisation>@vs-ssh.visualstudio.com:<path>".
const QString& legacyAzureSshHost = AzureHosts::legacySsh;
const QString legacyAzureSshLabel = QStringLiteral("@vs-ssh");

// Rewrites the scp-like forms into ssh:// URLs the URL parser understands.
QString normalised(const QString& text)
{
    if (text.startsWith(u"git@")) {
        QString rest = text.mid(text.indexOf(u"git@") + 4);
        return QStringLiteral("ssh://") + rest.replace(u':', u'/');
    }
    if (text.contains(u'@' + legacyAzureSshHost)) {
        QString rest = text;
        rest.remove(legacyAzureSshLabel).replace(u':', u'/');
        return QStringLiteral("ssh://") + rest;
    }
    return text;
}

} // namespace

RepositoryUrl RepositoryUrl::asGitReadsIt(const QString& text)
{
    RepositoryUrl read(text);
    if (read.host_)
        return read;
    static const QRegularExpression scpLike(QStringLiteral(R"(^[^@/\s:]+@([^@/\s:]+):(\S+)$)"));
    const QRegularExpressionMatch match = scpLike.match(text);
    if (!match.hasMatch())
        return read;
    RepositoryUrl ssh(QStringLiteral("ssh://") + match.captured(1) + u'/' + match.captured(2));
    ssh.rawUrlString_ = text;
    return ssh;
}

RepositoryUrl::RepositoryUrl(const QString& text) : rawUrlString_(text)
{
    // A URL that git would read as an option is no remote URL.
    if (text.startsWith(u'-'))
        return;
    const QString normalisedText = normalised(text);
    const QUrl parsed(normalisedText, QUrl::StrictMode);
    if (!parsed.isValid() || normalisedText.isEmpty())
        return;

    // The parser lower-cases schemes; the comparison is on the scheme as written.
    if (!parsed.scheme().isEmpty())
        networkProtocol_ = networkProtocolForScheme(normalisedText.left(parsed.scheme().size()));
    url_ = parsed;
    urlString_ = normalisedText;
    if (!parsed.host().isEmpty())
        host_ = parsed.host();
    remoteType_ = remoteTypeForHost(host_);
    if (networkProtocol_ != NetworkProtocol::Ssh && !parsed.userName().isEmpty())
        username_ = parsed.userName();

    const QString path = parsed.path(QUrl::FullyDecoded);
    QString slug = path.startsWith(u'/') ? path.mid(1) : path;
    if (slug.endsWith(u".git"))
        slug.chop(4);
    slug_ = slug;

    const QStringList parts = path.split(u'/');
    if (parts.size() >= 2) {
        QString name = parts.last();
        if (name.endsWith(u".git"))
            name.truncate(name.lastIndexOf(u".git"));
        repositoryName_ = name;
    }
}

} // namespace krel
