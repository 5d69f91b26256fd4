/*
 * Reads the remotes from the parsed configuration and pairs each with an account that can serve
 * it. readRemotes makes a Remote for each usable section, with accountFor picking the account by
 * host, port and user, and sorts the result at the end.
 */
#include "Git/Remotes/Remote.h"

#include "Git/Text/NumericCompare.h"

#include <algorithm>

namespace krel {

namespace {

// A web remote that names a port other than the account's is another server on the same host;
// an ssh port says nothing about the web server.
bool onAccountsPort(const RepositoryUrl& url, const QUrl& server)
{
    if (!url.url())
        return true;
    const QString scheme = url.url()->scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return true;
    const int port = url.url()->port();
    // A port missing from the remote matches any account. A missing server port counts as the
    // scheme's default, so a remote naming 8443 does not match an https server without a port, but
    // one naming 443 does.
    return port < 0 || port == server.port(server.scheme().toLower() == u"http" ? 80 : 443);
}

std::optional<RemoteAccount> accountFor(const RepositoryUrl& url, const QList<RemoteAccount>& accounts)
{
    if (!url.host())
        return std::nullopt;
    const auto& user = url.username();
    for (const RemoteAccount& account : accounts) {
        if (account.host != *url.host() || !onAccountsPort(url, account.serverUrl))
            continue;
        // The user name counts only when the URL has one; without it the first account on the host
        // and port is taken, so the list's order matters.
        if (user && QString::compare(account.username, *user, Qt::CaseInsensitive) != 0)
            continue;
        return account;
    }
    return std::nullopt;
}

} // namespace

QList<Remote> Remote::readRemotes(const QList<GitConfigSection>& gitConfig, const QList<RemoteAccount>& accounts)
{
    QList<Remote> remotes;
    for (const GitConfigSection& section : gitConfig) {
        if (section.name != u"remote" || section.subSection.isEmpty())
            continue;
        const auto url = section.lastValue(QStringLiteral("url"));
        if (!url)
            continue;
        RepositoryUrl repositoryUrl(*url);
        // The account must be found before the URL is moved into the Remote below.
        auto account = accountFor(repositoryUrl, accounts);
        remotes.append(Remote(section.subSection, std::move(repositoryUrl),
                              section.lastValue(QStringLiteral("disableimplicitfetch")).value_or(QString()) == u"true",
                              std::move(account)));
    }
    // Names that compare equal keep their configuration order, and "fork2" comes before "fork10".
    std::stable_sort(remotes.begin(), remotes.end(), [](const Remote& a, const Remote& b) {
        return compareNumerically(a.name(), b.name(), Qt::CaseInsensitive) < 0;
    });
    return remotes;
}

} // namespace krel
