#pragma once

#include <QString>

#include <optional>

// The hosting service of a remote or an account.
enum class RemoteType { Bitbucket, BitbucketServer, Gitea, GitHub, GitHubEnterprise, GitLab, GitLabServer, Azure, VisualStudio, Unknown };

// The transport of a remote URL.
enum class NetworkProtocol { Ssh, Https };

// The service a host belongs to; self-hosted servers cannot be told from their host.
RemoteType remoteTypeForHost(const std::optional<QString>& host);
// "ssh" is ssh, "http" and "https" are https; the comparison is exact.
std::optional<NetworkProtocol> networkProtocolForScheme(const QString& scheme);
