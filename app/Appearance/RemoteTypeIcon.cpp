/*
 * Chooses an image name from the theme for a remote's type, with related types sharing one logo.
 */
#include "Appearance/RemoteTypeIcon.h"

#include "Appearance/Theme.h"

namespace krel {

QString iconName(RemoteType type)
{
    const Theme& theme = Theme::shared();
    switch (type) {
    case RemoteType::Bitbucket:
    case RemoteType::BitbucketServer: return theme.resourceBitBucket;
    case RemoteType::Gitea: return theme.resourceGitea;
    case RemoteType::GitHub:
    case RemoteType::GitHubEnterprise: return theme.resourceGitHub;
    case RemoteType::GitLab:
    case RemoteType::GitLabServer: return theme.resourceGitLab;
    case RemoteType::Azure:
    case RemoteType::VisualStudio: return theme.resourceAzure;
    // Unknown leaves the switch and gets the generic image, as would a value without a case.
    case RemoteType::Unknown: break;
    }
    return theme.resourceRemoteServer;
}

} // namespace krel
