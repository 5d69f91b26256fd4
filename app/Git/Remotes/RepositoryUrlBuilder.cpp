/*
 * Derives web pages and clone addresses from one parsed remote. The constructor settles the
 * service, the server's base URL and, for the two Azure services, owner, project and collection;
 * the const getters only read these. websiteUrl is the gate: the issue, pull-request and commit
 * pages go through pageUrl, which asks it first, and httpsCloneUrl does the same, so without a
 * slug or a base they give nullopt. sshCloneUrl works from the parsed URL instead and does not
 * need the base.
 */
#include "Git/Remotes/RepositoryUrlBuilder.h"

#include "platform/UrlPath.h"

#include <array>

namespace krel {

namespace {

// Takes decoded text and escapes it once: "My App" becomes "My%20App", while "/" and the other
// listed characters stay. A "%" is escaped too, so text that is already encoded must not be passed
// in.
std::optional<QString> pathEncoded(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(*text, "!$&'()*+,;=:@/"));
}

// Only letters, marks and digits stay; "/" is encoded too, so a branch is one path segment.
QString branchEncoded(const QString& branch)
{
    QString result;
    // Whole code points, not UTF-16 units, so that a character stored as a surrogate pair is
    // classified and encoded as one.
    const QList<uint> codePoints = branch.toUcs4();
    for (const uint codePoint : codePoints) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1);
        if (QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint)) {
            result += character;
            continue;
        }
        // One "%XX" per UTF-8 byte, in upper case: "feature/a-1" becomes "feature%2Fa%2D1".
        for (const char byte : character.toUtf8())
            result += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

// Strict parsing refuses text with a bare space or a stray "%" instead of repairing it, so callers
// get nullopt for it.
std::optional<QUrl> urlFrom(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || text.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

// The parts of an Azure address. The root ends with the project and has no trailing slash; callers
// append "/_git/" and one of the two spellings of the repository name.
struct RepositoryUrlBuilder::Azure {
    QString root; // AZ, VS or VS without the collection
    QString name;
    QString encodedName;
};

// Each early return leaves the remaining optionals empty, which websiteUrl and azure later turn
// into nullopt. The fallback service is read from repositoryUrl_ after the move into it, so that
// member must stay declared before remoteType_.
RepositoryUrlBuilder::RepositoryUrlBuilder(
    RepositoryUrl repositoryUrl, std::optional<QUrl> serverUrl, std::optional<RemoteType> remoteType)
    : repositoryUrl_(std::move(repositoryUrl))
    , remoteType_(remoteType.value_or(repositoryUrl_.remoteType()))
{
    const auto& slug = repositoryUrl_.slug();
    const auto& host = repositoryUrl_.host();
    if (!slug || !host)
        return;
    const QStringList segments = slug->split(u'/');
    if (segments.size() < 2)
        return;
    // The base comes only from the server URL passed in, so a port or path prefix in it is kept.
    // Without a valid one the base stays empty and the remote has no web pages.
    if (remoteType_ == RemoteType::GitLabServer) {
        // QUrl keeps scheme and host in lower case already; the path keeps its case.
        if (serverUrl && serverUrl->isValid())
            serverUrlBase_ = *serverUrl;
        return;
    }
    // QUrl returns an IPv6 host without its brackets, but the text built below needs them to tell
    // the address from a port: "2001:db8:1:2:3:4:5:6" has seven colons and gets them.
    const QString hostText = host->count(u':') >= 4 ? u'[' + *host + u']' : *host;
    const auto& url = repositoryUrl_.url();
    const bool plainHttp = url && repositoryUrl_.urlString() && repositoryUrl_.urlString()->startsWith(u"http:");
    // The port of a web address is the server's; that of an ssh address is not.
    const bool web = url && (url->scheme() == u"http" || url->scheme() == u"https");
    const QString port = web && url->port() != -1 ? u':' + QString::number(url->port()) : QString();
    // An http remote on port 3000 keeps both scheme and port; an ssh remote on port 2222 gives
    // https with no port.
    serverUrlBase_
        = urlFrom((plainHttp ? QStringLiteral("http") : QStringLiteral("https")) + "://" + hostText + port);

    // The base is already set here, so a remote with another scheme still has web pages on the
    // other services; only the Azure parts, whose position depends on the transport, stay empty.
    const auto protocol = repositoryUrl_.networkProtocol();
    if (!protocol)
        return;
    if (remoteType_ == RemoteType::VisualStudio) {
        const QString suffix = u'.' + AzureHosts::legacyDomain;
        const QString owner = host->endsWith(suffix) ? host->chopped(suffix.size()) : *host;
        // The number of segments tells the layouts apart. Over https, "coll/app/_git/tool" has a
        // collection and "app/_git/tool" has none, and the owner comes from the host; over ssh,
        // "v3/acme/app/tool" names the owner in the path.
        if (*protocol == NetworkProtocol::Https && segments.size() == 4) {
            azureOwner_ = owner;
            visualStudioCollection_ = segments[0];
            azureProjectName_ = segments[1];
        } else if (*protocol == NetworkProtocol::Https && segments.size() == 3) {
            azureOwner_ = owner;
            azureProjectName_ = segments[0];
        } else if (*protocol == NetworkProtocol::Ssh && segments.size() == 4) {
            azureOwner_ = segments[1];
            azureProjectName_ = segments[2];
        }
    } else if (remoteType_ == RemoteType::Azure && segments.size() == 4) {
        // Over ssh the path starts with "v3".
        const int first = *protocol == NetworkProtocol::Https ? 0 : 1;
        // "acme/app/_git/tool" over https and "v3/acme/app/tool" over ssh both give owner "acme"
        // and project "app".
        azureOwner_ = segments[first];
        azureProjectName_ = segments[first + 1];
    }
}

// Gives nullopt unless owner, project and repository name are all known. The flag matters only for
// VisualStudio, and only if the remote's path had a collection.
std::optional<RepositoryUrlBuilder::Azure> RepositoryUrlBuilder::azure(bool withCollection) const
{
    const auto project = pathEncoded(azureProjectName_);
    const auto& name = repositoryUrl_.repositoryName();
    if (!azureOwner_ || !project || !name)
        return std::nullopt;
    QString root;
    if (remoteType_ == RemoteType::Azure) {
        root = "https://" + AzureHosts::web + u'/' + *azureOwner_ + u'/' + *project;
    } else {
        root = "https://" + *azureOwner_ + u'.' + AzureHosts::legacyDomain + u'/';
        if (const auto collection = pathEncoded(visualStudioCollection_); withCollection && collection)
            root += *collection + u'/';
        root += *project;
    }
    return Azure { root, *name, *pathEncoded(name) };
}

// Turns a clone path into the path of the web page: "scm/PROJ/tool" becomes
// "projects/PROJ/repos/tool", and "scm/~ann/tool" becomes "users/ann/repos/tool". The slug must be
// present; websiteUrl checks it before calling.
std::optional<QString> RepositoryUrlBuilder::bitbucketServerPath() const
{
    QString slug = *repositoryUrl_.slug();
    if (slug.startsWith(u"scm/"))
        slug = slug.mid(4);
    // Counted again after the cut, because "scm/tool" passed the constructor's test with two
    // segments but has only one left.
    const QStringList segments = slug.split(u'/');
    if (segments.size() < 2)
        return std::nullopt;
    if (segments[0].startsWith(u'~'))
        return "users/" + segments[0].mid(1) + "/repos/" + segments[1];
    return "projects/" + segments[0] + "/repos/" + segments[1];
}

std::optional<QUrl> RepositoryUrlBuilder::websiteUrl() const
{
    if (!repositoryUrl_.slug() || !serverUrlBase_)
        return std::nullopt;
    switch (remoteType_) {
    case RemoteType::Bitbucket:
    case RemoteType::Gitea:
    case RemoteType::GitHub:
    case RemoteType::GitHubEnterprise:
    case RemoteType::GitLab:
    case RemoteType::GitLabServer:
        return krel::appendingPath(*serverUrlBase_, *repositoryUrl_.slug());
    case RemoteType::BitbucketServer:
        if (const auto path = bitbucketServerPath())
            return krel::appendingPath(*serverUrlBase_, *path);
        return std::nullopt;
    case RemoteType::Azure:
        if (const auto parts = azure(true))
            return urlFrom(parts->root + "/_git/" + parts->encodedName);
        return std::nullopt;
    case RemoteType::VisualStudio:
        if (const auto parts = azure(true))
            return urlFrom(parts->root + "/_git/" + parts->name);
        return std::nullopt;
    case RemoteType::Unknown:
        break;
    }
    return std::nullopt;
}

std::optional<QUrl> RepositoryUrlBuilder::issuesUrl() const
{
    return pageUrl(Page::issues, {});
}
std::optional<QUrl> RepositoryUrlBuilder::pullRequestsUrl() const
{
    return pageUrl(Page::pullRequests, {});
}

// The branch is encoded here because pageUrl inserts its argument as it stands.
std::optional<QUrl> RepositoryUrlBuilder::createPullRequestUrl(const QString& sourceBranch) const
{
    return pageUrl(Page::createPullRequest, branchEncoded(sourceBranch));
}

std::optional<QUrl> RepositoryUrlBuilder::commitUrl(const QString& sha) const
{
    return pageUrl(Page::commit, sha);
}

std::optional<QUrl> RepositoryUrlBuilder::pageUrl(Page page, const QString& argument) const
{
    // For the Azure services this serves only as a check; their addresses are built from azure()
    // below.
    const auto web = websiteUrl();
    if (!web)
        return std::nullopt;
    if (remoteType_ == RemoteType::Azure || remoteType_ == RemoteType::VisualStudio) {
        // The collection belongs to the pages that list things, not to those of one change.
        const auto parts = azure(page == Page::issues || page == Page::pullRequests);
        if (!parts)
            return std::nullopt;
        const QString repository = parts->root + "/_git/" + parts->name;
        switch (page) {
        case Page::issues:
            return urlFrom(parts->root + u'/' + parts->name + "/_workitems");
        case Page::pullRequests:
            return urlFrom(repository + "/pullrequests");
        case Page::createPullRequest:
            return urlFrom(repository + "/pullrequestcreate?sourceRef=" + argument);
        case Page::commit:
            return urlFrom(repository + "/commit/" + argument);
        }
        return std::nullopt;
    }
    // Per kind: issues, pull requests, new pull request (before the branch), commit (before the id).
    using Paths = std::array<const char*, 4>;
    Paths paths {};
    switch (remoteType_) {
    case RemoteType::Bitbucket:
        paths = Paths { "/issues", "/pull-requests", "/pull-requests/new?source=", "/commits/" };
        break;
    case RemoteType::BitbucketServer:
        // A null entry marks a page the service does not have, and gives nullopt below.
        paths = Paths { nullptr, "/pull-requests", "/pull-requests?create&sourceBranch=", "/commits/" };
        break;
    case RemoteType::Gitea:
    case RemoteType::GitHub:
    case RemoteType::GitHubEnterprise:
        paths = Paths { "/issues", "/pulls", "/compare/", "/commit/" };
        break;
    case RemoteType::GitLab:
    case RemoteType::GitLabServer:
        paths = Paths { "/-/issues", "/-/merge_requests",
            "/-/merge_requests/new?&merge_request%5Bsource_branch%5D=", "/-/commit/" };
        break;
    default:
        return std::nullopt;
    }
    // The enum value is the index, so the order of Page and the order of each row above must
    // change together.
    const char* path = paths[static_cast<size_t>(page)];
    if (!path)
        return std::nullopt;
    // Fully encoded, because the joined text is parsed strictly again: a space in the slug has to
    // stay "%20".
    QString text = web->toString(QUrl::FullyEncoded) + QLatin1String(path) + argument;
    // The query has to follow the branch, as in "/compare/main?expand=1", so it cannot be part of
    // the table. Gitea shares the paths but not this suffix.
    if (page == Page::createPullRequest
        && (remoteType_ == RemoteType::GitHub || remoteType_ == RemoteType::GitHubEnterprise))
        text += QLatin1String("?expand=1");
    return urlFrom(text);
}

std::optional<QString> RepositoryUrlBuilder::httpsCloneUrl() const
{
    const auto web = websiteUrl();
    if (!web)
        return std::nullopt;
    if (remoteType_ == RemoteType::Azure || remoteType_ == RemoteType::VisualStudio) {
        // Clone addresses leave the collection out, unlike the website address.
        if (const auto parts = azure(false))
            return parts->root + "/_git/" + parts->name;
        return std::nullopt;
    }
    return web->toString(QUrl::FullyEncoded) + ".git";
}

// Keeps the path as the remote has it, including a trailing ".git", except for the Azure services,
// whose address is put together from the settled parts.
std::optional<QString> RepositoryUrlBuilder::sshCloneUrl() const
{
    const auto& url = repositoryUrl_.url();
    if (!url || url->host().isEmpty())
        return std::nullopt;
    const QString host = url->host();
    const QString fullPath = url->path();
    const qsizetype slash = fullPath.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    QString path = fullPath.mid(slash + 1);
    switch (remoteType_) {
    // The "scm/" prefix is dropped from the ssh path, and the port is fixed at 7999 whatever port
    // the parsed URL had.
    case RemoteType::BitbucketServer:
        if (path.startsWith(u"scm/"))
            path = path.mid(4);
        return "ssh://git@" + host + ":7999/" + path;
    case RemoteType::VisualStudio:
    case RemoteType::Azure: {
        const auto project = pathEncoded(azureProjectName_);
        const auto& name = repositoryUrl_.repositoryName();
        if (!azureOwner_ || !project || !name)
            return std::nullopt;
        // The same tail serves both Azure hosts; only the user differs, "git" on the current host
        // and the owner on the older one.
        const QString tail = ":v3/" + *azureOwner_ + u'/' + *project + u'/' + *name;
        if (remoteType_ == RemoteType::Azure)
            return "git@" + AzureHosts::ssh + tail;
        return *azureOwner_ + u'@' + AzureHosts::legacySsh + tail;
    }
    default:
        return "git@" + host + u':' + path;
    }
}

} // namespace krel
