/*
 * Maps a hosting kind to a new login sheet, built without a parent, and passes the account on so
 * that the sheet can tell a renewal from a new sign-in.
 */
#include "Accounts/Login/LoginSheets.h"

#include "Accounts/Login/BitbucketLoginController.h"
#include "Accounts/Login/BitbucketServerLoginController.h"
#include "Accounts/Login/GitHubEnterpriseLoginController.h"
#include "Accounts/Login/GitHubLoginController.h"
#include "Accounts/Login/GitLabLoginController.h"
#include "Accounts/Login/GiteaLoginController.h"
#include "platform/Consts.h"

namespace krel {

LoginSheet* loginController(RemoteType kind, const AccountPtr& account)
{
    switch (kind) {
    case RemoteType::Bitbucket:
        return new BitbucketLoginController(account);
    case RemoteType::BitbucketServer:
        return new BitbucketServerLoginController(account);
    case RemoteType::Gitea:
        return new GiteaLoginController(account);
    case RemoteType::GitHub:
        return new GitHubLoginController(account);
    case RemoteType::GitHubEnterprise:
        return new GitHubEnterpriseLoginController(account);
    case RemoteType::GitLab:
        // Both GitLab kinds share one class, and the preset is only a start: the account's final
        // kind follows from the address submitted, so changing the public address here yields a
        // GitLab Server account.
        return new GitLabLoginController(account ? account->serverUrl() : Consts::gitLab(), account);
    case RemoteType::GitLabServer:
        return new GitLabLoginController(std::nullopt, account);
    // Listed by name instead of a default label, so that a compiler's switch warning can point out
    // an enumerator added later.
    case RemoteType::Azure:
    case RemoteType::VisualStudio:
    case RemoteType::Unknown:
        break;
    }
    // No account, and so no tile or token to renew, is ever of these kinds.
    return nullptr;
}

} // namespace krel
