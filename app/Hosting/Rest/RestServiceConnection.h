#pragma once

#include "Hosting/Rest/ApiRequest.h"
#include "Hosting/Rest/RestCancellation.h"
#include "Hosting/Rest/ResponseHeaders.h"
#include "Hosting/Rest/RestResult.h"
#include "Hosting/Rest/RestServiceAuthentication.h"

#include <QJsonValue>
#include <QUrl>

#include <chrono>
#include <memory>

namespace krel {

// One server's API root and how to authenticate against it. Calls block the calling thread
// until the answer is in, so they run on workers, never on the GUI thread. Each call has its
// own network access (no cookies, cache or stored credentials shared between calls).
class RestServiceConnection {
public:
    struct Response {
        QByteArray body;
        ResponseHeaders headers;
        QUrl url; // where the answer came from, after any redirect
    };
    struct JsonResponse {
        QJsonValue json;
        ResponseHeaders headers;
    };

    explicit RestServiceConnection(QUrl serverUrl, std::shared_ptr<RestServiceAuthentication> authentication = nullptr)
        : serverUrl_(std::move(serverUrl))
        , authentication_(std::move(authentication))
    {
    }

    const QUrl& serverUrl() const { return serverUrl_; }
    const std::shared_ptr<RestServiceAuthentication>& authentication() const { return authentication_; }

    // `jsonRequest` asks the server for JSON. With `cancel` set the request is abandoned, answer
    // or not, and ends as `canceled`.
    RestResult<Response> request(const ApiRequest& request, bool jsonRequest,
                                 const RestCancellation* cancel = nullptr) const;
    // The body parsed as JSON (an object or an array).
    RestResult<JsonResponse> jsonRequest(const ApiRequest& request, const RestCancellation* cancel = nullptr) const;

    // How long a transfer may stall before it fails; data arriving restarts the wait.
    static void setTransferTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds transferTimeout();

    // Once the account is logged out nothing more goes out with its credentials: requests in
    // flight end as `canceled`, and later ones are not sent.
    void logOut() { loggedOut_.cancel(); }

    // Credentials travel only over https, or plain http to this machine.
    static bool carriesCredentialsSafely(const QUrl& url);

private:
    QUrl serverUrl_;
    std::shared_ptr<RestServiceAuthentication> authentication_;
    RestCancellation loggedOut_;
};

} // namespace krel
