/*
 * Performs one HTTP call and turns its result into a response or an error to show. request()
 * builds the address, headers and body and adds the credentials, send() carries the call through
 * its redirects while it blocks the calling thread, and jsonRequest() parses the body of a
 * successful answer. send() reports through an Exchange, which request() reads in a fixed order:
 * cancelled, refused, no answer, then the status. The transfer timeout is shared by all
 * connections.
 */
#include "Hosting/Rest/RestServiceConnection.h"

#include "Hosting/Rest/FormEncoding.h"
#include "platform/Log.h"
#include "platform/Stopwatch.h"
#include "platform/StringHelper.h"
#include "platform/UrlPath.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>

namespace krel {

namespace {

// 60000 ms is one minute. Atomic because requests on worker threads read it while another thread
// may set it; a request keeps the value it started with.
std::atomic<qint64> transferTimeoutMs { 60000 };

const QByteArray authorizationHeader = QByteArrayLiteral("Authorization");
const QByteArray privateTokenHeader = QByteArrayLiteral("Private-Token");
constexpr int maximumRedirects = 10;
// How often a waiting request looks whether it was cancelled.
constexpr std::chrono::milliseconds cancelCheckInterval { 50 };

QByteArray methodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::GET:
        return "GET";
    case HttpMethod::POST:
        return "POST";
    case HttpMethod::PUT:
        return "PUT";
    case HttpMethod::DELETE:
        return "DELETE";
    }
    return "GET";
}

// False once send() has removed both headers, which is how it knows that a later redirect has no
// credentials left to lose.
bool hasCredentials(const QNetworkRequest& request)
{
    return request.hasRawHeader(authorizationHeader) || request.hasRawHeader(privateTokenHeader);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == u"http" ? 80 : 443) == b.port(b.scheme() == u"http" ? 80 : 443);
}

// The error of an answer outside 2xx.
RestServiceError failureOf(int status, const QByteArray& body, const ResponseHeaders& headers, const QUrl& baseUrl)
{
    // Comes before the body is looked at, so a 404 with a JSON document is still reported as not
    // found.
    if (status == 404)
        return RestServiceError::notFound(baseUrl);
    // Compares the beginning only, since a charset may follow, as in "application/json;
    // charset=utf-8".
    if (headers.value("Content-Type").value_or(QString()).startsWith(u"application/json")) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return RestServiceError::of(RestServiceError::Kind::jsonParseError);
        return RestServiceError::remoteServiceJsonError(
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    }
    return RestServiceError::httpError(status);
}

// What send() learned. Without a status there was no usable answer, and timedOut tells why;
// canceled and refused take precedence over the other fields.
struct Exchange {
    QByteArray body;
    std::optional<int> status;
    QList<std::pair<QByteArray, QByteArray>> headers;
    std::optional<RestServiceError> refused;
    bool timedOut = false;
    bool canceled = false;
    std::optional<QUrl> otherOrigin; // where a redirect led, without the credentials
    QUrl url; // the address that answered
};

// One request and the redirects it leads to. Credentials never follow a redirect to another
// origin, and https never falls back to http.
Exchange send(QNetworkRequest request, QByteArray method, QByteArray body, const RestCancellation* cancel,
              const RestCancellation& loggedOut)
{
    // Either flag ends the request: the caller's, which may be null, or the connection's own. Both
    // are polled, so they must outlive the call.
    const auto stopped = [cancel, &loggedOut] { return (cancel && cancel->isCanceled()) || loggedOut.isCanceled(); };
    // A manager belongs to the thread that created it, so each call makes its own on the thread
    // that waits.
    QNetworkAccessManager manager;
    // Redirects are left to the loop below, which checks the scheme and the origin of each target
    // before it sends anything there.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager.setStrictTransportSecurityEnabled(false);
    std::optional<QUrl> otherOrigin;
    for (int redirects = 0;; ++redirects) {
        Exchange exchange;
        // Each hop starts with a fresh Exchange, so the origin noted at an earlier hop is carried
        // over.
        exchange.otherOrigin = otherOrigin;
        exchange.url = request.url();
        if (stopped()) {
            exchange.canceled = true;
            return exchange;
        }
        // A null body means a request without one, as for GET; an empty but non-null one would be
        // sent as a body of zero length.
        QNetworkReply* reply = body.isNull() ? manager.sendCustomRequest(request, method)
                                             : manager.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The flags emit no signal, so a timer looks at them while the loop waits. abort() makes
        // the reply finish, which ends the loop.
        QTimer cancelCheck;
        QObject::connect(&cancelCheck, &QTimer::timeout, reply, [reply, stopped] {
            if (stopped())
                reply->abort();
        });
        cancelCheck.start(cancelCheckInterval);
        // A reply that has already finished would not quit a loop started afterwards, and the call
        // would hang.
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // An answer that came with the cancel is dropped as well: the caller has moved on.
        if (stopped()) {
            reply->deleteLater();
            exchange.canceled = true;
            return exchange;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Connection, TLS, proxy and timeout failures leave no usable answer, even after headers.
        const bool transportFailed
            = reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
        if (status.isValid() && !transportFailed)
            exchange.status = status.toInt();
        // Besides a cancel, answered above, only the transfer timeout aborts the reply.
        exchange.timedOut = reply->error() == QNetworkReply::OperationCanceledError
                            || reply->error() == QNetworkReply::TimeoutError;
        // Body and headers are copied out because the reply does not outlive this call.
        exchange.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            exchange.headers.append({ name, value });
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        reply->deleteLater();

        const int code = exchange.status.value_or(0);
        const bool redirect = code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
        // After ten redirects the eleventh answer is returned as it is, and its 3xx status becomes
        // an error in request(). A 304 or a redirect without a target is returned as well.
        if (!redirect || location.isEmpty() || redirects >= maximumRedirects)
            return exchange;
        const QUrl from = request.url();
        const QUrl target = from.resolved(location);
        if (from.scheme() == u"https" && target.scheme() != u"https") {
            logWarning("Refused redirect from https to '" + target.toString(QUrl::RemoveQuery) + u'\'');
            exchange.refused = RestServiceError::remoteServiceError(
                QStringLiteral("The server redirected to an address without https"));
            return exchange;
        }
        // Compared with the hop before, not with the first address.
        if (!sameOrigin(from, target)) {
            // Noted only while credentials are still present, so it names the origin at which they
            // were dropped, even if more redirects follow.
            if (hasCredentials(request))
                otherOrigin = target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
            // A null value removes the header. Nothing puts it back, so a redirect that returns to
            // the first origin is also sent without credentials.
            request.setRawHeader(authorizationHeader, {});
            request.setRawHeader(privateTokenHeader, {});
        }
        // A POST answered with 302 goes on as a GET without a body. With 307 or 308, or a PUT
        // answered with 301, method and body are repeated.
        if (code == 303 || ((code == 301 || code == 302) && method == "POST")) {
            method = "GET";
            body = QByteArray();
            request.setRawHeader("Content-Type", QByteArray());
        }
        request.setUrl(target);
    }
}

} // namespace

void RestServiceConnection::setTransferTimeout(std::chrono::milliseconds timeout)
{
    transferTimeoutMs = timeout.count();
}

std::chrono::milliseconds RestServiceConnection::transferTimeout()
{
    return std::chrono::milliseconds(transferTimeoutMs.load());
}

bool RestServiceConnection::carriesCredentialsSafely(const QUrl& url)
{
    if (url.scheme() == u"https")
        return true;
    if (url.scheme() != u"http")
        return false;
    const QString host = url.host();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// Fails before anything is sent when credentials are required but the address may not carry them
// or they cannot be loaded. Otherwise it blocks until send() returns, and only a status from 200
// to 299 gives a Response.
RestResult<RestServiceConnection::Response> RestServiceConnection::request(
    const ApiRequest& apiRequest, bool jsonRequest, const RestCancellation* cancel) const
{
    const Stopwatch stopwatch { QString() };
    const QUrl baseUrl = appendingPath(serverUrl_, apiRequest.slug);
    QUrl url = baseUrl;
    QNetworkRequest request;
    // Neither cache nor cookies take part, so an answer depends only on this request and its
    // credentials.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(static_cast<int>(transferTimeoutMs.load()));
    request.setRawHeader("User-Agent", StringHelper::userAgentString().toUtf8());
    if (jsonRequest)
        request.setRawHeader("Accept", "application/json; charset=utf-8");

    const QByteArray method = methodName(apiRequest.httpMethod);
    QByteArray body;
    // The body stays null for GET and DELETE, which send() takes as no body; their data member is
    // ignored.
    if (apiRequest.httpMethod == HttpMethod::POST || apiRequest.httpMethod == HttpMethod::PUT) {
        if (apiRequest.data) {
            request.setRawHeader("Content-Type", "application/json; charset=utf-8");
            body = QJsonDocument(*apiRequest.data).toJson(QJsonDocument::Compact);
        } else {
            // Form fields only in the body: a query ends up in server and proxy logs.
            request.setRawHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
            body = formEncoded(apiRequest.parameters);
        }
    } else if (!apiRequest.parameters.isEmpty()) {
        // The parameters are already encoded, and strict mode keeps them so: the value "a+b" stays
        // "a%2Bb" and is not read as a space.
        url.setQuery(QString::fromLatin1(formEncoded(apiRequest.parameters)), QUrl::StrictMode);
    }
    request.setUrl(url);

    if (authentication_) {
        // Checked before authorize(), so the credential is not even loaded for an unsuitable
        // address. This covers the first address only; send() guards the redirects.
        if (!carriesCredentialsSafely(url)) {
            logWarning("Refused to send credentials without https to '" + baseUrl.toString() + u'\'');
            return RestServiceError::remoteServiceError("Credentials are sent only over https, not to '"
                + url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) + u'\'');
        }
        if (!authentication_->authorize(request))
            return RestServiceError::of(RestServiceError::Kind::authorizationLoadingError);
    }

    const Exchange exchange = send(request, method, body, cancel, loggedOut_);
    // Tested first, because a cancelled exchange also lacks a status and would otherwise be
    // reported as a failed connection.
    if (exchange.canceled) {
        logDebug("Canceled: " + QString::fromLatin1(method) + u' ' + baseUrl.toString());
        return RestServiceError::of(RestServiceError::Kind::canceled);
    }
    if (exchange.refused)
        return *exchange.refused;
    // A missing status means a transport failure; an HTTP error has a status and is handled
    // further down.
    if (!exchange.status) {
        const RestServiceError failure = RestServiceError::of(exchange.timedOut ? RestServiceError::Kind::timedOut
                                                                                : RestServiceError::Kind::couldNotConnectToServer);
        // The server answered, but with a redirect to an address that does not: that address is
        // what the user must know of.
        if (exchange.url != url)
            return RestServiceError::remoteServiceError(failure.description() + ": the server redirected the request to "
                + exchange.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                + ", which did not answer");
        return failure;
    }
    const int status = *exchange.status;
    logDebug(QStringLiteral("%1ms: ").arg(stopwatch.elapsedMilliseconds()) + QString::fromLatin1(method) + u' '
        + baseUrl.toString() + QStringLiteral(" (%1)").arg(status));
    ResponseHeaders headers(exchange.headers);
    // The Response carries the address that answered, which after a redirect is not the one asked
    // for.
    if (status >= 200 && status <= 299)
        return Response { exchange.body, headers, exchange.url };
    logWarning("Http error: " + baseUrl.toString() + u' ' + QString::number(status));
    const RestServiceError failure = failureOf(status, exchange.body, headers, baseUrl);
    // A 401 from another origin may only mean that the credentials were withheld, so the message
    // names that origin along with the failure.
    if (exchange.otherOrigin)
        return RestServiceError::remoteServiceError("The server redirected the request to "
            + exchange.otherOrigin->toString() + ", which answered without the credentials: " + failure.description());
    return failure;
}

// Errors of request() pass through unchanged. An empty body does not parse either, so even a
// successful answer without content, such as a 204, ends as an error here.
RestResult<RestServiceConnection::JsonResponse> RestServiceConnection::jsonRequest(
    const ApiRequest& apiRequest, const RestCancellation* cancel) const
{
    auto result = request(apiRequest, true, cancel);
    if (!result.ok())
        return result.error();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.value().body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        logError(QStringLiteral("Cannot parse json in the server response content"));
        // A sign-in or error page, often where a redirect led: whose it is tells the user more.
        const Response& answer = result.value();
        if (answer.headers.value("Content-Type").value_or(QString()).startsWith(u"text/html"))
            return RestServiceError::remoteServiceError(answer.url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                + " answered with a web page, not the data Krel asked for. Check the server address.");
        return RestServiceError::of(RestServiceError::Kind::jsonParseError);
    }
    // The headers go along with the document, since the caller does not see the Response itself.
    return JsonResponse { document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()),
        result.value().headers };
}

} // namespace krel
