#pragma once

#include "Git/Remotes/RepositoryUrl.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace krel {

// The web, issue, pull-request, commit and clone addresses of one remote. Callers that know the
// hosting account of the remote pass its server URL and service, which self-hosted servers need.
class RepositoryUrlBuilder {
public:
    explicit RepositoryUrlBuilder(RepositoryUrl repositoryUrl, std::optional<QUrl> serverUrl = std::nullopt,
        std::optional<RemoteType> remoteType = std::nullopt);

    const std::optional<QUrl>& serverUrlBase() const { return serverUrlBase_; }
    RemoteType remoteType() const { return remoteType_; }

    std::optional<QUrl> websiteUrl() const;
    std::optional<QUrl> issuesUrl() const;
    std::optional<QUrl> pullRequestsUrl() const;
    std::optional<QUrl> createPullRequestUrl(const QString& sourceBranch) const;
    std::optional<QUrl> commitUrl(const QString& sha) const;
    std::optional<QString> httpsCloneUrl() const;
    std::optional<QString> sshCloneUrl() const;

private:
    enum class Page { issues, pullRequests, createPullRequest, commit };
    std::optional<QUrl> pageUrl(Page page, const QString& argument) const;
    struct Azure;
    std::optional<Azure> azure(bool withCollection) const;
    std::optional<QString> bitbucketServerPath() const;

    RepositoryUrl repositoryUrl_;
    std::optional<QUrl> serverUrlBase_;
    RemoteType remoteType_;
    std::optional<QString> azureOwner_;
    std::optional<QString> azureProjectName_;
    std::optional<QString> visualStudioCollection_;
};

} // namespace krel
