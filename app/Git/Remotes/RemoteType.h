#pragma once

#include <QString>

#include <optional>

namespace krel {

// The hosting service of a remote or an account.
enum class RemoteType { Bitbucket, BitbucketServer, Gitea, GitHub, GitHubEnterprise, GitLab, GitLabServer, Azure, VisualStudio, Unknown };

// The transport of a remote URL.
enum class NetworkProtocol { Ssh, Https };

// Hosts of Azure DevOps, current and under its older domain, where each organisation has a host.
namespace AzureHosts {
inline const QString web = QStringLiteral("dev.azure.com");
inline const QString ssh = QStringLiteral("ssh.dev.azure.com");
inline const QString legacyDomain = QStringLiteral("visualstudio.com");
inline const QString legacySsh = QStringLiteral("vs-ssh.visualstudio.com");
} // namespace AzureHosts

// The service's name as the interface shows it; empty for unknown.
QString displayName(RemoteType type);
// The service a host belongs to; self-hosted servers cannot be told from their host.
RemoteType remoteTypeForHost(const std::optional<QString>& host);
// "ssh" is ssh, "http" and "https" are https; the comparison is exact.
std::optional<NetworkProtocol> networkProtocolForScheme(const QString& scheme);

} // namespace krel
