/*
 * Maps a host name to its hosting service and a URL scheme to its transport, by fixed comparisons
 * without any network access.
 */
#include "Git/RemoteType.h"

RemoteType remoteTypeForHost(const std::optional<QString>& host)
{
    if (!host || host->trimmed().isEmpty())
        return RemoteType::Unknown;
    // Lowering the case once lets the comparisons below ignore how the host was typed.
    const QString lower = host->toLower();
    if (lower == u"github.com")
        return RemoteType::GitHub;
    if (lower == u"gitlab.com")
        return RemoteType::GitLab;
    if (lower == u"bitbucket.org")
        return RemoteType::Bitbucket;
    if (lower == u"dev.azure.com" || lower == u"ssh.dev.azure.com")
        return RemoteType::Azure;
    // A substring test, because accounts have their own subdomains here, as in
    // "team.visualstudio.com".
    if (lower.contains(u"visualstudio.com"))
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
