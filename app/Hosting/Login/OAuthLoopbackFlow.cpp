/*
 * Runs a browser sign-in from the authorisation address to the token. start() listens on the
 * loopback address and opens the browser; accept() and read() collect the redirect's request head,
 * handleCallback() checks it, and exchange() trades its code for a token on a worker. Failures to
 * start, cancels and exchange results end in finish(), which stores the outcome before it emits
 * finished. The state and the verifier are made once per object, so one flow serves one sign-in.
 */
#include "Hosting/Login/OAuthLoopbackFlow.h"

#include "Hosting/Authentication/BasicAuthentication.h"
#include "Hosting/Services/OAuth/OAuthClient.h"
#include "Hosting/Services/OAuth/BitbucketAuthenticationService.h"
#include "Hosting/Services/OAuth/GitHubAuthenticationService.h"
#include "platform/Consts.h"
#include "platform/Log.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

namespace krel {

namespace {

// Bounds what one connection can make read() buffer: 16 * 1024 = 16384 bytes.
constexpr qsizetype maxRequestHead = 16 * 1024;

// Used both for the redirect address sent out and for the check of the incoming path, so the two
// cannot differ. Every kind but GitHub gets the Bitbucket path.
QString oauthCallbackPath(RemoteType kind)
{
    return kind == RemoteType::GitHub ? QStringLiteral("/oauth/github/callback")
                                      : QStringLiteral("/oauth/bitbucket/callback");
}

QString oauthClientId(RemoteType kind)
{
    // Trimmed, so a preference of only spaces counts as not configured.
    const auto id = UserDefaults::standard().value(kind == RemoteType::GitHub ? PreferenceKey::gitHubOAuthClientId
                                                                              : PreferenceKey::bitbucketOAuthConsumerKey);
    return id ? id->trimmed() : QString();
}

// Sends one complete page and closes the connection. A status other than 200 or 404 gets the
// reason "Bad Request".
void answerBrowser(QTcpSocket* socket, int status, const QString& text)
{
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Krel</title></head>"
                            "<body style=\"font-family:sans-serif;margin:3em\"><p>"
                            + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    // Content-Length counts the bytes of the UTF-8 body, not its characters, so body must be
    // encoded before its size is taken.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\n"
                    "Content-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes only after the pending bytes are written; abort() here would lose the page. The
    // disconnected signal then deletes the socket, as accept() arranged.
    socket->disconnectFromHost();
}

} // namespace

OAuthLoopbackFlow::Endpoints OAuthLoopbackFlow::defaultEndpoints(RemoteType kind)
{
    // GitHub takes any free port, Bitbucket a fixed one, which must therefore be free when start()
    // listens.
    if (kind == RemoteType::GitHub)
        return {Consts::gitHub(), 0};
    return {Consts::bitbucket(), BitbucketAuthenticationService::callbackPort};
}

bool OAuthLoopbackFlow::isConfigured(RemoteType kind)
{
    // The kind is tested first because oauthClientId() would answer for any other service with the
    // Bitbucket key.
    return (kind == RemoteType::GitHub || kind == RemoteType::Bitbucket) && !oauthClientId(kind).isEmpty();
}

QString OAuthLoopbackFlow::randomString(int length)
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    text.reserve(length);
    // The alphabet has 26 + 26 + 10 = 62 characters, so bounded() yields an index from 0 to 61.
    // The system generator is used because the state and the verifier must not be predictable.
    for (int i = 0; i < length; ++i)
        text += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return text;
}

// Reads the client id once, so a preference changed later does not affect this flow. The
// 64-character verifier lies within the 43 to 128 that PKCE allows.
OAuthLoopbackFlow::OAuthLoopbackFlow(RemoteType kind, std::optional<QString> proposedLogin, Endpoints endpoints,
                                     QObject* parent)
    : QObject(parent), kind_(kind), proposedLogin_(std::move(proposedLogin)), endpoints_(std::move(endpoints)),
      clientId_(oauthClientId(kind)), state_(randomString(32)), codeVerifier_(randomString(64)),
      server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &OAuthLoopbackFlow::accept);
}

OAuthLoopbackFlow::~OAuthLoopbackFlow() = default;

quint16 OAuthLoopbackFlow::port() const
{
    // While listening this is the real port, which matters when callbackPort is 0. After the
    // listener closes it falls back to the configured port, so with port 0 a redirect address
    // built then differs from the one sent to the browser.
    return server_->isListening() ? server_->serverPort() : endpoints_.callbackPort;
}

QString OAuthLoopbackFlow::redirectUri() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(oauthCallbackPath(kind_));
}

QUrl OAuthLoopbackFlow::authorizeUrl() const
{
    // Must be called while the server listens if the port is chosen freely, since redirectUri()
    // contains it.
    QUrl url = endpoints_.webRoot;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), clientId_);
    if (kind_ == RemoteType::GitHub) {
        url.setPath(QStringLiteral("/login/oauth/authorize"));
        query.addQueryItem(QStringLiteral("scope"), QStringLiteral("repo user admin:public_key notifications workflow"));
        query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri());
        query.addQueryItem(QStringLiteral("state"), state_);
        query.addQueryItem(QStringLiteral("allow_signup"), QStringLiteral("false"));
        if (proposedLogin_)
            query.addQueryItem(QStringLiteral("login"), *proposedLogin_);
        // Only the hash goes through the browser; the verifier itself follows in exchange().
        // SHA-256 gives 32 bytes, which are 43 base64url characters once the padding is dropped.
        const QByteArray challenge = QCryptographicHash::hash(codeVerifier_.toLatin1(), QCryptographicHash::Sha256)
                                         .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
        query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    } else {
        url.setPath(QStringLiteral("/site/oauth2/authorize"));
        query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri());
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
        query.addQueryItem(QStringLiteral("state"), state_);
    }
    // Keep "+" and the like literal: the values go to the server as they are.
    url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void OAuthLoopbackFlow::start()
{
    // Failures here emit finished before start() returns, so listeners must be connected
    // beforehand.
    if (clientId_.isEmpty()) {
        finish(Outcome::error, std::nullopt, RestServiceError::of(RestServiceError::Kind::authorizationLoadingError));
        return;
    }
    // Listening comes before authorizeUrl(): only then is a free port known, and the browser may
    // be redirected back at any time after it opens.
    if (!server_->listen(QHostAddress::LocalHost, endpoints_.callbackPort)) {
        finish(Outcome::error, std::nullopt,
               RestServiceError::unknown("Cannot listen for the sign-in on port " + QString::number(endpoints_.callbackPort)
                                         + ": " + server_->errorString()));
        return;
    }
    QDesktopServices::openUrl(authorizeUrl());
}

void OAuthLoopbackFlow::cancel()
{
    server_->close();
    // A flow that has already ended keeps its outcome and does not emit finished again.
    if (outcome_ == Outcome::pending)
        finish(Outcome::cancel);
}

void OAuthLoopbackFlow::accept()
{
    // Takes all waiting connections, since browsers may open more than one. Each socket deletes
    // itself once it disconnects.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void OAuthLoopbackFlow::read(QTcpSocket* socket)
{
    // A request may arrive in pieces, so the bytes so far are kept in a property of the socket and
    // joined with the new ones on each call.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (head.size() > maxRequestHead) {
        socket->abort();
        return;
    }
    socket->setProperty("head", head);
    // The blank line ends the head; until it arrives, the next readyRead continues here.
    if (!head.contains("\r\n\r\n"))
        return;
    // One request per connection: later bytes no longer reach read(). The connection that deletes
    // the socket has the socket itself as receiver and stays.
    socket->disconnect(this);
    // "GET /oauth/github/callback?code=a&state=b HTTP/1.1" splits into exactly three parts, the
    // second being the target.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || requestLine[0] != "GET" || !requestLine[1].startsWith('/')) {
        answerBrowser(socket, 400, tr("Krel did not understand this request."));
        return;
    }
    handleCallback(socket, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + QString::fromLatin1(requestLine[1])));
}

void OAuthLoopbackFlow::handleCallback(QTcpSocket* socket, const QUrl& url)
{
    // Other paths, such as a browser's request for an icon, get 404 and leave the flow pending.
    // Connections accepted before the listener closed can still deliver a callback, so exchanging_
    // keeps a second code from being exchanged.
    if (url.path() != oauthCallbackPath(kind_) || outcome_ != Outcome::pending || exchanging_) {
        answerBrowser(socket, 404, tr("Not found."));
        return;
    }
    // The query is left out of the log because it holds the code and the state.
    logInfo("OAuth callback " + url.toString(QUrl::RemoveQuery));
    const QUrlQuery query(url);
    const QStringList states = query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    // Every state value must match, so a repeated parameter with one wrong value is refused. The
    // flow stays pending and the listener open, so the real callback can still arrive.
    if (states.isEmpty() || std::any_of(states.begin(), states.end(), [this](const QString& s) { return s != state_; })) {
        logError(QStringLiteral("The OAuth callback's state does not match the request's"));
        answerBrowser(socket, 400, tr("This sign-in answer does not belong to the sign-in Krel started. Close this page and "
                               "sign in from Krel again."));
        return;
    }
    const QStringList codes = query.allQueryItemValues(QStringLiteral("code"), QUrl::FullyDecoded);
    if (codes.isEmpty() || codes.last().isEmpty()) {
        logError("cannot parse OAuth code in " + url.toString(QUrl::RemoveQuery));
        answerBrowser(socket, 400, tr("The sign-in did not complete. Close this page and try again from Krel."));
        return;
    }
    answerBrowser(socket, 200, tr("You are signed in. You can close this page and return to Krel."));
    // Closing the listener changes what port() returns, and exchange() reads it only afterwards.
    server_->close();
    exchange(codes.last());
}

void OAuthLoopbackFlow::exchange(const QString& code)
{
    exchanging_ = true;
    // The worker gets copies of all it needs and does not touch the flow, which may be cancelled
    // or destroyed meanwhile. The redirect address is built here, before the work is handed over.
    const auto exchange = [kind = kind_, webRoot = endpoints_.webRoot, code, state = state_, verifier = codeVerifier_,
                           redirect = redirectUri()] {
        std::optional<RestResult<OAuthToken>> result;
        if (kind == RemoteType::GitHub) {
            auto service = std::make_shared<GitHubAuthenticationService>(std::make_shared<RestServiceConnection>(webRoot));
            // GitHub checks the verifier against the challenge sent earlier. Bitbucket instead
            // gets the client's id and secret as basic authentication, and the redirect address
            // again.
            result = service->accessToken(code, state, verifier);
        } else if (const auto client = OAuthClient::bitbucket()) {
            auto credential = std::make_shared<BasicAuthentication>(std::nullopt, client->id, client->secret);
            auto service = std::make_shared<BitbucketAuthenticationService>(
                std::make_shared<RestServiceConnection>(webRoot, credential));
            result = service->accessToken(code, redirect);
        } else {
            result = RestServiceError::of(RestServiceError::Kind::authorizationLoadingError);
        }
        return std::move(*result);
    };
    krel::runOffInterface(this, exchange, [this](const RestResult<OAuthToken>& result) {
        // A cancel during the exchange has already finished the flow, so the late token is
        // dropped.
        if (outcome_ != Outcome::pending)
            return;
        if (result.ok())
            finish(Outcome::success, result.value());
        else
            finish(Outcome::error, std::nullopt, result.error());
    });
}

void OAuthLoopbackFlow::finish(Outcome outcome, std::optional<OAuthToken> token, std::optional<RestServiceError> error)
{
    // All members are set before the signal, because its receivers read outcome(), token() and
    // error() from within it.
    server_->close();
    outcome_ = outcome;
    token_ = std::move(token);
    error_ = std::move(error);
    emit finished();
}

} // namespace krel
