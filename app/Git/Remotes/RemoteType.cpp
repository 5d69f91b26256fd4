/*
 * Maps services to display names, hosts to services and schemes to transports; all three are plain
 * lookups that answer unmatched input with an empty string, Unknown or nullopt.
 */
#include "Git/Remotes/RemoteType.h"

namespace krel {

QString displayName(RemoteType type)
{
    switch (type) {
    case RemoteType::Bitbucket:
        return QStringLiteral("Bitbucket");
    case RemoteType::BitbucketServer:
        return QStringLiteral("Bitbucket Server");
    case RemoteType::Gitea:
        return QStringLiteral("Gitea");
    case RemoteType::GitHub:
        return QStringLiteral("GitHub");
    case RemoteType::GitHubEnterprise:
        return QStringLiteral("GitHub Enterprise Server");
    case RemoteType::GitLab:
        return QStringLiteral("GitLab");
    case RemoteType::GitLabServer:
        return QStringLiteral("GitLab Server");
    case RemoteType::Azure:
        return QStringLiteral("Azure");
    case RemoteType::VisualStudio:
        return QStringLiteral("VisualStudio");
    // Listed by name instead of a default, so a compiler that checks enum switches can point out a
    // service added without a name.
    case RemoteType::Unknown:
        break;
    }
    return {};
}

RemoteType remoteTypeForHost(const std::optional<QString>& host)
{
    if (!host || host->trimmed().isEmpty())
        return RemoteType::Unknown;
    const QString lower = host->toLower();
    if (lower == u"github.com")
        return RemoteType::GitHub;
    if (lower == u"gitlab.com")
        return RemoteType::GitLab;
    if (lower == u"bitbucket.org")
        return RemoteType::Bitbucket;
    if (lower == AzureHosts::web || lower == AzureHosts::ssh)
        return RemoteType::Azure;
    // A substring test, because each organisation has its own host here: "acme.visualstudio.com"
    // matches, and so does the older ssh host. The hosts above must match in full.
    if (lower.contains(AzureHosts::legacyDomain))
        return RemoteType::VisualStudio;
    return RemoteType::Unknown;
}

std::optional<NetworkProtocol> networkProtocolForScheme(const QString& scheme)
{
    if (scheme == u"ssh")
        return NetworkProtocol::Ssh;
    if (scheme == u"http" || scheme == u"https")
        return NetworkProtocol::Https;
    return std::nullopt;
}

} // namespace krel
