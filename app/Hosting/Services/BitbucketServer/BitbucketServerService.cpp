/*
 * Reads the signed-in user and the repositories of a self-hosted server. user() needs two requests
 * in order: a header of the first answer names the user, and the slug made from it addresses the
 * second. Listings are fetched step by step, each next() sending at most one request and keeping
 * the offset for the one after. The decoders take the server's address because avatar links are
 * built from it, not read from the answer.
 */
#include "Hosting/Services/BitbucketServer/BitbucketServerService.h"

#include "Hosting/Services/JsonRead.h"
#include "platform/UrlPath.h"

#include <QStringDecoder>

namespace krel {

using namespace JsonRead;

namespace {

// What one answer yields: the items go to the caller, while the other two fields become the
// paginator's state for the next call.
struct RepositoryPage {
    DecodedPage<GitServiceRepository> repositories;
    bool isLastPage = true;
    std::optional<qint64> nextPageStart;
};

// Pages by start offset. A page without a next start ends the listing, whatever it says of
// being the last one, so the listing never starts over at an invalid offset.
class BitbucketServerPaginator : public Paged<GitServiceRepository> {
public:
    explicit BitbucketServerPaginator(std::shared_ptr<const BitbucketServerService> service)
        : service_(std::move(service))
    {
    }

    bool hasNext() const override { return hasNext_; }

    RestResult<QList<GitServiceRepository>> next(const RestCancellation* cancel = nullptr) override
    {
        // Asking past the end is answered with an error, without a request.
        if (!hasNext_)
            return RestServiceError::of(RestServiceError::Kind::emptyPaginator);
        const ApiRequest request { HttpMethod::GET, QStringLiteral("/rest/api/1.0/repos"),
            { { "start", QString::number(nextPageStart_) }, { "limit", QString::number(pageSize) } }, {} };
        const QUrl serverUrl = service_->connection().serverUrl();
        auto page = RestServiceBase::decodeObject<RepositoryPage>(
            service_->requestJsonObject(request, cancel),
            [&serverUrl](const QJsonObject& object) -> std::optional<RepositoryPage> {
                // Without these two fields the whole page is refused. "nextPageStart" may be
                // absent, and single entries that cannot be decoded are dropped.
                const QJsonValue values = object.value(QLatin1String("values"));
                const QJsonValue isLastPage = object.value(QLatin1String("isLastPage"));
                if (!values.isArray() || !isLastPage.isBool())
                    return std::nullopt;
                RepositoryPage page;
                page.isLastPage = isLastPage.toBool();
                page.nextPageStart = integer(object.value(QLatin1String("nextPageStart")));
                for (const QJsonValue& element : values.toArray())
                    if (auto repository = BitbucketServerService::decodeRepository(element, serverUrl))
                        page.repositories.items.append(std::move(*repository));
                return page;
            },
            QStringLiteral("BitbucketServerRepositoriesPage"));
        // Returning before the state changes leaves the offset as it was, so another call to
        // next() asks for the same page again.
        if (!page.ok())
            return page.error();
        // "isLastPage" false with "nextPageStart" 30 makes the next request start at 30; false
        // without a start ends the listing.
        hasNext_ = !page.value().isLastPage && page.value().nextPageStart.has_value();
        // The -1 is never sent: whenever it is filled in, hasNext_ has just become false.
        nextPageStart_ = page.value().nextPageStart.value_or(-1);
        return page.value().repositories.items;
    }

    // Only a limit for the request. The next offset comes from the server and is not worked out
    // from this number, so a page may well return fewer items.
    static constexpr int pageSize = 30;

private:
    std::shared_ptr<const BitbucketServerService> service_;
    qint64 nextPageStart_ = 0;
    bool hasNext_ = true;
};

} // namespace

std::optional<QString> BitbucketServerService::userSlug(const QString& headerValue)
{
    // Refuse what a URL decoder refuses: "%" without two hex digits, or bytes that are no UTF-8.
    const QByteArray raw = headerValue.toUtf8();
    // Checked beforehand because fromPercentEncoding() reports no errors. In "ab%4" the sign is at
    // index 2 and 2 + 2 reaches the size 4, so the value is refused. The casts matter because
    // isxdigit() must not be given a negative char.
    for (qsizetype i = 0; i < raw.size(); ++i)
        if (raw[i] == '%'
            && (i + 2 >= raw.size() || !isxdigit(static_cast<unsigned char>(raw[i + 1]))
                || !isxdigit(static_cast<unsigned char>(raw[i + 2]))))
            return std::nullopt;
    // A decoder object is used because it can tell afterwards whether bytes were invalid: "%FF"
    // passes the check above but is refused here.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(QByteArray::fromPercentEncoding(raw));
    if (decoder.hasError())
        return std::nullopt;
    // Done after decoding, so that an encoded sign is replaced too: "jane%40site" becomes
    // "jane_site".
    return decoded.replace(u'@', u'_');
}

std::optional<User> BitbucketServerService::decodeUser(const QJsonObject& object, const QUrl& serverUrl)
{
    const auto name = string(object, { "name" });
    const auto displayName = string(object, { "displayName" });
    const QJsonValue selfLinks = at(object, { "links", "self" });
    // On an empty array first() gives an undefined value, which has no "href", so the user is
    // refused below.
    const auto profile = selfLinks.isArray() ? url(selfLinks.toArray().first(), { "href" }) : std::nullopt;
    if (!name || !displayName || !profile)
        return std::nullopt;
    // The avatar address is put together from the name and is not checked with the server.
    return User { *name, *displayName, appendingPath(serverUrl, "/users/" + *name + "/avatar.png"), profile };
}

std::optional<GitServiceRepository> BitbucketServerService::decodeRepository(
    const QJsonValue& element, const QUrl& serverUrl)
{
    // All fields are read first and tested together: one missing value drops the repository, and
    // no message is logged here.
    const auto name = string(element, { "name" });
    const QJsonValue clone = at(element, { "links", "clone" });
    const auto ssh = namedEntry(clone, QStringLiteral("ssh"));
    const auto http = namedEntry(clone, QStringLiteral("http"));
    const auto sshUrl = ssh ? cloneAddress(*ssh, { "href" }) : std::nullopt;
    const auto httpUrl = http ? url(*http, { "href" }) : std::nullopt;
    const auto key = string(element, { "project", "key" });
    if (!name || !sshUrl || !httpUrl || !key)
        return std::nullopt;
    // "~NAME" is a user's personal project.
    const bool personal = key->startsWith(u'~');
    // Key "~JDOE" gives owner "JDOE" and "/users/JDOE/avatar.png"; key "PROJ" stays as it is and
    // gives "/projects/PROJ/avatar.png".
    const QString owner = personal ? key->mid(1) : *key;
    const QUrl avatar = appendingPath(serverUrl, (personal ? "/users/" : "/projects/") + owner + "/avatar.png");
    return GitServiceRepository { *name, owner, avatar, *httpUrl, *sshUrl };
}

RestResult<User> BitbucketServerService::user() const
{
    // Sent for the headers of its answer; nothing is read from the body.
    auto properties = requestJsonObject(
        ApiRequest { HttpMethod::GET, QStringLiteral("/rest/api/1.0/application-properties"), {}, {} });
    if (!properties.ok())
        return properties.error();
    // An answer can succeed and still name no user. That is reported as an invalid token, since
    // there is nobody to look up.
    const auto name = properties.value().headers.value("X-AUSERNAME");
    if (!name)
        return RestServiceError::unknown(QStringLiteral("Token is not valid"));
    const auto slug = userSlug(*name);
    if (!slug)
        return RestServiceError::unknown(QStringLiteral("Cannot decode username"));
    const QUrl serverUrl = connection().serverUrl();
    return getObject<User>(
        "/rest/api/1.0/users/" + *slug,
        [serverUrl](const QJsonObject& object) { return decodeUser(object, serverUrl); }, QStringLiteral("User"));
}

std::shared_ptr<Paged<GitServiceRepository>> BitbucketServerService::userRepositories() const
{
    // Each call makes a new paginator that starts at offset 0 and shares ownership of the service,
    // which must itself be held by a shared_ptr.
    return std::make_shared<BitbucketServerPaginator>(
        std::static_pointer_cast<const BitbucketServerService>(shared_from_this()));
}

std::shared_ptr<Paged<GitServiceRepository>> BitbucketServerService::starredRepositories() const
{
    return userRepositories();
}

RestServiceError BitbucketServerService::parseServiceError(const QJsonValue& document) const
{
    // Without a message at this place the whole document is kept, and its description looks for
    // other usual keys.
    if (const auto message = string(document, { "error", "message" }))
        return RestServiceError::remoteServiceError("Bitbucket error: " + *message);
    return RestServiceError::remoteServiceJsonError(document);
}

} // namespace krel
