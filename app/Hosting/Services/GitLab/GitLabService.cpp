/*
 * Reads the user and the projects of a GitLab server into the shared models. Both repository
 * listings go through projects(), which differs between them only in one query filter, and its
 * pages are decoded by decodeRepository. Failures take a separate path: parseServiceError tells
 * apart the two error layouts, one with "message" and one with "error".
 */
#include "Hosting/Services/GitLab/GitLabService.h"

#include "Hosting/Services/JsonRead.h"

namespace krel {

using namespace JsonRead;

std::optional<User> GitLabService::decodeUser(const QJsonObject& object)
{
    const auto username = string(object, { "username" });
    if (!username)
        return std::nullopt;
    return User { *username, string(object, { "name" }), url(object, { "avatar_url" }), url(object, { "web_url" }) };
}

std::optional<GitServiceRepository> GitLabService::decodeRepository(const QJsonValue& element)
{
    const auto name = string(element, { "name" });
    const auto ssh = cloneAddress(element, { "ssh_url_to_repo" });
    const auto https = url(element, { "http_url_to_repo" });
    // The owner is the display name of the project's namespace, which may be a group as well as a
    // user.
    const auto owner = string(element, { "namespace", "name" });
    if (!name || !ssh || !https || !owner)
        return std::nullopt;
    return GitServiceRepository { *name, *owner, url(element, { "namespace", "avatar_url" }), *https, *ssh };
}

RestResult<User> GitLabService::user() const
{
    return getObject<User>(QStringLiteral("/api/v4/user"), &decodeUser, QStringLiteral("User"));
}

std::shared_ptr<Paged<GitServiceRepository>> GitLabService::projects(std::pair<QString, QString> filter) const
{
    // Uses numberedPages directly because repositoryPages has no room for a filter. The filter is
    // captured by value, since the pager keeps this lambda after projects() has returned.
    return numberedPages<GitServiceRepository>(
        [filter](int page, int pageSize) {
            ApiRequest request { HttpMethod::GET, QStringLiteral("/api/v4/projects"), {}, {} };
            // An empty key means no filter. With "membership" = "true", page 2 asks for
            // membership=true, page=2 and per_page=30.
            if (!filter.first.isEmpty())
                request.parameters.append(filter);
            request.parameters.append({ "page", QString::number(page) });
            request.parameters.append({ "per_page", QString::number(pageSize) });
            return request;
        },
        &decodeRepository);
}

std::shared_ptr<Paged<GitServiceRepository>> GitLabService::userRepositories() const
{
    // On a self-hosted server every visible project is the user's concern.
    return projects(gitLabServer_ ? std::pair<QString, QString>() : std::pair<QString, QString>("membership", "true"));
}

std::shared_ptr<Paged<GitServiceRepository>> GitLabService::starredRepositories() const
{
    return projects({ "starred", "true" });
}

RestServiceError GitLabService::parseServiceError(const QJsonValue& document) const
{
    if (!document.isObject())
        return RestServiceError::remoteServiceJsonError(document);
    // "message" wins when both layouts are present. A "message" that is an object or array falls
    // through to "error", and without that the whole document is reported.
    if (document.toObject().value(QLatin1String("message")).isString())
        return messageError(document, QStringLiteral("GitLab error: "));
    if (const auto error = string(document, { "error" })) {
        // Must come before the general case, which would reduce a missing scope to plain text. If
        // the answer names no scope, the error carries an empty one.
        if (*error == u"insufficient_scope")
            return RestServiceError::insufficientScope(string(document, { "scope" }).value_or(QString()));
        // Prefers the readable description and falls back to the error code; neither gets the
        // "GitLab error: " prefix.
        return RestServiceError::remoteServiceError(string(document, { "error_description" }).value_or(*error));
    }
    return RestServiceError::remoteServiceJsonError(document);
}

} // namespace krel
