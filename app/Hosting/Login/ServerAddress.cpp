/*
 * Decides whether a typed server address may receive a token, explains a refusal and compares
 * addresses. parse() makes the decision; problem() calls it first and looks for a reason only when
 * it refuses, and parseEnterprise() normalises what it accepts. sameServer() compares two URLs
 * part by part and does not validate them.
 */
#include "Hosting/Login/ServerAddress.h"

#include "Hosting/Rest/RestServiceConnection.h"

#include <QHostAddress>

namespace krel::ServerAddress {

std::optional<QUrl> parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The address is stored and shown as the account's: a password in it would be kept in the clear.
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    // Only the copy is changed for the check; the caller gets the URL as parsed.
    QUrl judged = url;
    judged.setScheme(url.scheme().toLower());
    if (!RestServiceConnection::carriesCredentialsSafely(judged))
        return std::nullopt;
    return url;
}

QString problem(const QString& text)
{
    if (text.isEmpty() || parse(text))
        return {};
    if (text.trimmed() != text)
        return QStringLiteral("Remove the spaces before and after the address.");
    const QUrl url(text, QUrl::StrictMode);
    if (!url.userInfo().isEmpty())
        return QStringLiteral("Leave the user name and password out of the address: the token signs in.");
    const QString scheme = url.scheme().toLower();
    // "git.example.com:8443" parses with "git.example.com" as its scheme, so a missing "://" is
    // tested as well as an empty scheme.
    if (scheme.isEmpty() || !text.contains(QLatin1String("://")))
        return QStringLiteral("Begin the address with https://, as in https://git.example.com.");
    if (scheme == u"http" && !url.host().isEmpty())
        return QStringLiteral("Use an https:// address: over http the token would cross the network unencrypted.");
    if (scheme != u"https" && scheme != u"http")
        return QStringLiteral("Use an https:// address.");
    return QStringLiteral("Type the server's address, as in https://git.example.com.");
}

std::optional<QUrl> parseEnterprise(const QString& text)
{
    QString trimmed = text;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    auto url = parse(trimmed);
    if (url) {
        url->setScheme(url->scheme().toLower());
        url->setHost(url->host().toLower());
    }
    return url;
}

namespace {

QString comparableHost(const QUrl& url)
{
    const QString host = url.host().toLower();
    const QHostAddress address(host);
    return host == u"localhost" || (!address.isNull() && address.isLoopback()) ? QStringLiteral("localhost") : host;
}

QString comparablePath(const QUrl& url)
{
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

bool sameServer(const QUrl& a, const QUrl& b)
{
    const QString scheme = a.scheme().toLower();
    // The scheme of a is enough, since different schemes already make the result false.
    const int defaultPort = scheme == u"http" ? 80 : 443;
    return scheme == b.scheme().toLower() && comparableHost(a) == comparableHost(b)
           && a.port(defaultPort) == b.port(defaultPort) && comparablePath(a) == comparablePath(b);
}

} // namespace krel::ServerAddress
