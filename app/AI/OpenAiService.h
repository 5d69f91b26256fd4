#pragma once

#include "GitValues/ResultError.h"
#include "Hosting/Rest/RestServiceBase.h"
#include "platform/Secret.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace krel {

class JobMonitor;

// The client of the hosted chat-completions service: one prompt as one user message to
// "gpt-4o", one JSON answer. Calls block for the whole exchange, so they run on workers.
class OpenAiService : public RestServiceBase {
public:
    using RestServiceBase::RestServiceBase;

    // The API root every caller uses; the stored key is found through it.
    static QUrl apiRoot();
    static void setApiRoot(const QUrl& url); // tests talk to a server of their own
    // A service over a new connection: with `key` it sends that key, else the stored one.
    static std::shared_ptr<OpenAiService> make(std::optional<Secret> key = std::nullopt);
    // Stores the key tested with `make(key)`; false when the keychain refused it.
    static bool saveKey(const Secret& key);
    // Forgets the stored key and the logged-in flag; false when the keychain kept the key.
    static bool logOut();

    // With `cancel` set, the request ends at once as `canceled`.
    RestResult<QString> chatCompletion(const QString& prompt, const RestCancellation* cancel = nullptr) const;
    // Sends `testPrompt` with `key` (else the stored one) on a worker; `done` gets the failure's
    // reason, or none, on the GUI thread, and only while `context` lives.
    static void testKey(QObject* context, std::optional<Secret> key,
                        std::function<void(std::optional<QString> error)> done);
    static const QString testPrompt;
    // Both write the prompt and the answer into the monitor's output; a failure leaves the
    // monitor in progress for the caller to end. Cancelling the monitor ends the request at once
    // and answers `canceled`, with the monitor left cancelled.
    RestResult<QString> generateCommitMessage(const QString& diff, JobMonitor& monitor) const;
    RestResult<QString> reviewCode(const QString& diff, JobMonitor& monitor) const;

    RestServiceError parseServiceError(const QJsonValue& document) const override;
    // A failure as the callers report it: the service's text, or a cancel as `canceled`.
    static ResultError resultError(const RestServiceError& error);

    // choices[0].message.content without the fence's backticks, trimmed; none when absent.
    static std::optional<QString> answerText(const QJsonObject& answer);

private:
    RestResult<QString> transcribed(const QString& prompt, JobMonitor& monitor) const;
};

} // namespace krel
