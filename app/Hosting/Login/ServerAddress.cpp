#include "Hosting/Login/ServerAddress.h"

#include "Hosting/Rest/RestServiceConnection.h"

namespace krel::ServerAddress {

std::optional<QUrl> parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    QUrl judged = url;
    judged.setScheme(url.scheme().toLower());
    if (!RestServiceConnection::carriesCredentialsSafely(judged))
        return std::nullopt;
    return url;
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

} // namespace krel::ServerAddress
