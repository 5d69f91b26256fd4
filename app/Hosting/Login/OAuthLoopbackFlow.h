#pragma once

#include "Git/Remotes/RemoteType.h"
#include "Hosting/Rest/RestServiceError.h"
#include "Hosting/Services/HostingModels.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QTcpServer;
class QTcpSocket;

namespace krel {

// The authorisation-code grant of GitHub and Bitbucket in the user's browser: a listener on
// 127.0.0.1 takes the redirect, whose state must be the fresh random one this flow sent; the
// first good callback is answered, the listener closes, and its code is exchanged once (with
// the PKCE verifier at GitHub) off the GUI thread.
class OAuthLoopbackFlow : public QObject {
    Q_OBJECT
public:
    enum class Outcome { pending, success, error, cancel };
    struct Endpoints {
        QUrl webRoot; // the authorisation page and the token exchange
        quint16 callbackPort = 0; // 0: any free port
    };
    static Endpoints defaultEndpoints(RemoteType kind);
    // Whether the application has an OAuth client id for the service.
    static bool isConfigured(RemoteType kind);

    OAuthLoopbackFlow(RemoteType kind, std::optional<QString> proposedLogin, Endpoints endpoints,
                      QObject* parent = nullptr);
    ~OAuthLoopbackFlow() override;

    // Listens and hands the authorisation page to the browser; a failure ends the flow at once.
    void start();
    // Stops listening; a late exchange is ignored.
    void cancel();

    Outcome outcome() const { return outcome_; }
    const std::optional<OAuthToken>& token() const { return token_; }
    const std::optional<RestServiceError>& error() const { return error_; }
    quint16 port() const;
    QUrl authorizeUrl() const;
    QString redirectUri() const;
    const QString& state() const { return state_; }

    static QString randomString(int length);

signals:
    void finished();

private:
    void accept();
    void read(QTcpSocket* socket);
    // Answers the browser; `success` closes the listener.
    void handleCallback(QTcpSocket* socket, const QUrl& url);
    void exchange(const QString& code);
    void finish(Outcome outcome, std::optional<OAuthToken> token = std::nullopt,
                std::optional<RestServiceError> error = std::nullopt);

    RemoteType kind_;
    std::optional<QString> proposedLogin_;
    Endpoints endpoints_;
    QString clientId_;
    QString state_;
    QString codeVerifier_;
    QTcpServer* server_;
    bool exchanging_ = false;
    Outcome outcome_ = Outcome::pending;
    std::optional<OAuthToken> token_;
    std::optional<RestServiceError> error_;
};

} // namespace krel
