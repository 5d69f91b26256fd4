/*
 * Decides whether a stored account may answer a question from git, and with what. The search walks
 * the accounts in the manager's order and narrows them by host, by user name when one is known,
 * and by serves, which compares scheme, host and port. The first account to pass settles the
 * outcome, be it a name, a token or no answer; later ones are not tried.
 */
#include "Accounts/AccountCredentials.h"

#include "Credentials/AskPassMessages.h"
#include "platform/Log.h"

#include <QHostAddress>

namespace krel::AccountCredentials {

namespace {

bool isLoopback(const QString& host)
{
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!address.isNull() && address.isLoopback());
}

int defaultPort(const QString& scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}

} // namespace

bool serves(const Account& account, const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(url.host())))
        return false;
    const QUrl& server = account.serverUrl();
    // An omitted port counts as the scheme's own: with https, no port equals 443 but not 8443.
    return server.scheme().toLower() == scheme && server.host().compare(url.host(), Qt::CaseInsensitive) == 0 &&
           server.port(defaultPort(scheme)) == url.port(defaultPort(scheme));
}

std::optional<HandleAskPassCommand::Answer> answer(const AskPassRequest& request, const AccountManager& manager)
{
    const QUrl& url = request.url;
    if (url.host().isEmpty())
        return std::nullopt;
    std::optional<QString> username;
    if (request.kind == AskPassRequest::Kind::internetPassword && !request.username.isEmpty())
        username = request.username;
    else if (!url.userName().isEmpty())
        username = url.userName();
    for (const AccountPtr& account : manager.accounts()) {
        if (account->host() != url.host())
            continue;
        if (username && account->username().toLower() != username->toLower())
            continue;
        // Goes on rather than giving up, since a later account may have the same host on the port
        // asked for.
        if (!serves(*account, url)) {
            logDebug("The account of '" + account->serverUrl().toString() + "' does not serve '" + url.toString() + "'.");
            continue;
        }
        // An account without a token, or whose token the server turned down, leaves the question
        // to the remembered passwords and the user.
        if (account->tokenRefused())
            return std::nullopt;
        const auto& authentication = account->connection()->authentication();
        const auto token = authentication ? authentication->token() : std::nullopt;
        if (!token)
            return std::nullopt;
        logDebug("Using the account '" + account->username() + "' of " + account->host() + '.');
        // The name too waits for the token check, so git is not told a user whose password could
        // not follow.
        if (request.kind == AskPassRequest::Kind::repositoryUsername)
            return HandleAskPassCommand::Answer{AskPassMessages::usernameResponse, account->username(), std::nullopt, {}};
        // The callback holds the account weakly: a refusal that arrives after the account is gone
        // does nothing; otherwise it sets the flag that ends later searches above.
        return HandleAskPassCommand::Answer{AskPassMessages::passwordResponse, token->reveal(),
                                            TokenAccount{account->serverUrl(), account->username()},
                                            [refused = std::weak_ptr<Account>(account)] {
                                                if (const AccountPtr held = refused.lock())
                                                    held->setTokenRefused();
                                            }};
    }
    return std::nullopt;
}

} // namespace krel::AccountCredentials
