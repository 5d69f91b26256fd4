/*
 * Reads a Bitbucket cloud account and gathers all repositories its user can list.
 * allRepositories() first collects the workspace slugs by following the "next" links the server
 * hands out, then counts through the numbered pages of each workspace and sorts the joined list. A
 * workspace or repository lacking a needed field is logged and left out, whereas a failed request
 * or an undecodable page ends the whole listing with its error. userRepositories() runs all of
 * this inside the callback of a paginator.
 */
#include "Hosting/Services/Bitbucket/BitbucketService.h"

#include "Hosting/Services/JsonRead.h"
#include "platform/Log.h"

#include <QUrlQuery>

#include <algorithm>

namespace krel {

using namespace JsonRead;

namespace {

// Sent as "pagelen" and also the divisor in the end test of allRepositories(); both must use the
// same number, or the loop would stop early or read too many pages.
constexpr int repositoriesPerPage = 100;

struct RepositoriesPage {
    qint64 totalItems = 0;
    QList<GitServiceRepository> repositories;
};

// Only the slug is used afterwards, as part of the repositories path; "uuid" and "type" just have
// to be present. An entry without them is skipped, and with it the repositories of that workspace.
std::optional<QString> workspaceSlug(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    if (!string(element, { "uuid" })) {
        logError(QStringLiteral("Failed to find uuid in bitbucket workspace"));
        return std::nullopt;
    }
    const auto slug = string(element, { "slug" });
    if (!slug) {
        logError(QStringLiteral("Failed to find slug in bitbucket workspace"));
        return std::nullopt;
    }
    if (!string(element, { "type" })) {
        logError(QStringLiteral("Failed to find type in bitbucket workspace"));
        return std::nullopt;
    }
    return slug;
}

std::optional<RepositoriesPage> decodePage(const QJsonObject& object)
{
    // The count over all pages, not of this one. The end test of the page loop rests on it, so a
    // page without it is refused instead of being counted as zero.
    const auto size = integer(object.value(QLatin1String("size")));
    if (!size) {
        logError(QStringLiteral("Cannot parse 'size'"));
        return std::nullopt;
    }
    const QJsonValue values = object.value(QLatin1String("values"));
    if (!values.isArray()) {
        logError(QStringLiteral("Cannot parse 'values'"));
        return std::nullopt;
    }
    RepositoriesPage page { *size, {} };
    // Entries left out here do not lower totalItems, so paging keeps to the server's count.
    for (const QJsonValue& element : values.toArray())
        if (auto repository = BitbucketService::decodeRepository(element))
            page.repositories.append(std::move(*repository));
    return page;
}

} // namespace

std::optional<User> BitbucketService::decodeUser(const QJsonObject& object)
{
    // Username and avatar are required; the display name and profile link may be missing and are
    // passed on as empty optionals.
    const auto username = string(object, { "username" });
    const auto avatar = url(object, { "links", "avatar", "href" });
    if (!username || !avatar)
        return std::nullopt;
    return User { *username, string(object, { "display_name" }), avatar, url(object, { "links", "html", "href" }) };
}

std::optional<GitServiceRepository> BitbucketService::decodeRepository(const QJsonValue& element)
{
    if (!element.isObject())
        return std::nullopt;
    const auto fail = [](const char* message) -> std::optional<GitServiceRepository> {
        logError(QLatin1String(message));
        return std::nullopt;
    };
    const auto name = string(element, { "name" });
    if (!name)
        return fail("Failed to find name in bitbucket repository");
    const auto owner = string(element, { "owner", "display_name" });
    if (!owner)
        return fail("Failed to find owner.display_name in bitbucket repository");
    const auto avatar = url(element, { "owner", "links", "avatar", "href" });
    if (!avatar)
        return fail("Failed to find owner.links.avatar in bitbucket repository");
    const QJsonValue clone = at(element, { "links", "clone" });
    if (!clone.isArray())
        return fail("Failed to find links.clone in bitbucket repository");
    // The clone links are picked by name, so their order in the array does not matter. Both ssh
    // and https must be there, or the repository is left out.
    const auto ssh = namedEntry(clone, QStringLiteral("ssh"));
    const auto sshUrl = ssh ? cloneAddress(*ssh, { "href" }) : std::nullopt;
    if (!sshUrl)
        return fail("Failed to find name.ssh.href in bitbucket repository");
    const auto https = namedEntry(clone, QStringLiteral("https"));
    const auto httpsUrl = https ? url(*https, { "href" }) : std::nullopt;
    if (!httpsUrl)
        return fail("Failed to find name.https.href in bitbucket repository");
    return GitServiceRepository { *name, *owner, avatar, *httpsUrl, *sshUrl };
}

RestResult<User> BitbucketService::user() const
{
    return getObject<User>(QStringLiteral("/2.0/user"), &decodeUser, QStringLiteral("User"));
}

std::optional<ApiRequest> BitbucketService::requestFor(const QString& nextUrl) const
{
    // Only addresses below our own API root: the credentials must not follow a link elsewhere.
    const QUrl next(nextUrl, QUrl::StrictMode);
    const QUrl& root = connection().serverUrl();
    // The closing slash makes the prefix test stop at a whole path segment: below a root path
    // "/api", "/api/2.0" passes and "/apix/2.0" does not.
    const QString rootPath = root.path().endsWith(u'/') ? root.path() : root.path() + u'/';
    // QUrl::port() gives -1 when the address names no port, so a link that spells out the default
    // port does not match a root that leaves it out.
    if (!next.isValid() || next.scheme() != root.scheme() || next.host() != root.host() || next.port() != root.port()
        || !next.path().startsWith(rootPath)) {
        logWarning("Not following the workspaces' next page at '" + next.toString(QUrl::RemoveQuery) + u'\'');
        return std::nullopt;
    }
    // Keeps the part below the root: with root path "/", "/2.0/workspaces" becomes
    // "2.0/workspaces". Both paths are in decoded form, so the length of one fits the other.
    ApiRequest request { HttpMethod::GET, next.path(QUrl::FullyDecoded).mid(rootPath.size()), {}, {} };
    for (const auto& [name, value] : QUrlQuery(next).queryItems(QUrl::FullyDecoded))
        request.parameters.append({ name, value });
    return request;
}

RestResult<QStringList> BitbucketService::workspaceSlugs() const
{
    QStringList slugs;
    std::optional<ApiRequest> request = ApiRequest { HttpMethod::GET, QStringLiteral("/2.0/workspaces"), {}, {} };
    while (request) {
        // The decoder passes the object through whole, because both "values" and "next" are read
        // from it below.
        auto page = decodeObject<QJsonObject>(
            requestJsonObject(*request), [](const QJsonObject& object) { return std::optional(object); },
            QStringLiteral("BitbucketWorkspaces"));
        if (!page.ok())
            return page.error();
        // If "values" is missing or no array, toArray() is empty: the page adds nothing, but its
        // "next" is still followed.
        for (const QJsonValue& element : page.value().value(QLatin1String("values")).toArray())
            if (auto slug = workspaceSlug(element))
                slugs.append(*slug);
        const auto next = string(page.value(), { "next" });
        // Without a "next", or with one requestFor() refuses, the loop ends and the slugs found so
        // far are the result.
        request = next ? requestFor(*next) : std::nullopt;
    }
    return slugs;
}

RestResult<QList<GitServiceRepository>> BitbucketService::allRepositories(const RestCancellation* cancel) const
{
    const auto slugs = workspaceSlugs();
    if (!slugs.ok())
        return slugs.error();
    QList<GitServiceRepository> repositories;
    for (const QString& slug : slugs.value()) {
        // After page n comes n + 1 while n <= size / 100, so a multiple of 100 reads one empty page.
        for (int page = 1;; ++page) {
            const ApiRequest request { HttpMethod::GET, "/2.0/repositories/" + slug,
                { { "page", QString::number(page) }, { "pagelen", QString::number(repositoriesPerPage) } }, {} };
            auto result = decodeObject<RepositoriesPage>(
                requestJsonObject(request, cancel), &decodePage, QStringLiteral("BitbucketRepositoriesResponse"));
            if (!result.ok())
                return result.error();
            repositories += result.value().repositories;
            // With 250 items the quotient is 2, so pages 1, 2 and 3 are read; with none, page 1 is
            // the only one. The total is taken from the page just read, so a count that changes
            // along the way is respected.
            if (page > result.value().totalItems / repositoriesPerPage)
                break;
        }
    }
    // Sorting waits until all workspaces are joined. Being stable, it keeps repositories whose
    // names differ only in case, or not at all, in the order they were fetched.
    std::stable_sort(repositories.begin(), repositories.end(),
        [](const auto& a, const auto& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    return repositories;
}

std::shared_ptr<Paged<GitServiceRepository>> BitbucketService::userRepositories() const
{
    // The callback holds its own share of the service, which therefore lives as long as the
    // paginator. shared_from_this() requires that the service is already owned by a shared_ptr.
    auto service = std::static_pointer_cast<const BitbucketService>(shared_from_this());
    // The callback ignores both numbers it is given, since one call fetches everything, and
    // reports the length of the list as the total.
    return std::make_shared<Paginator<GitServiceRepository>>(
        1, 10000, [service](int, int, const RestCancellation* cancel) -> RestResult<DecodedPage<GitServiceRepository>> {
            auto all = service->allRepositories(cancel);
            if (!all.ok())
                return all.error();
            return DecodedPage<GitServiceRepository> { all.value(), all.value().size() };
        });
}

std::shared_ptr<Paged<GitServiceRepository>> BitbucketService::starredRepositories() const
{
    return userRepositories();
}

RestServiceError BitbucketService::parseServiceError(const QJsonValue& document) const
{
    const auto message = string(document, { "error", "message" });
    if (!message)
        return RestServiceError::remoteServiceJsonError(document);
    // The missing scope is recognised by the server's English wording, case included, and replaced
    // by a text that names the scope. Other messages are passed on with a prefix.
    if (message->contains(QLatin1String("lack one or more required privilege scopes")))
        return RestServiceError::remoteServiceError(
            QStringLiteral("Access to Bitbucket repositories requires 'read:workspace:bitbucket' scope"));
    return RestServiceError::remoteServiceError("Bitbucket error: " + *message);
}

} // namespace krel
