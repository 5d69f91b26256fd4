/*
 * Talks to the hosted chat service: it builds connections, keeps the key, sends one prompt per
 * request and reads the text out of the answer. Requests made for a job go through transcribed(),
 * which writes prompt and answer to the job's output and ties the job's cancel to the request.
 * Calls block until the service answers, so testKey() moves its request off the interface thread.
 * The service root is shared by all instances and guarded by a mutex.
 */
#include "AI/OpenAiService.h"

#include "AI/AiPrompts.h"
#include "Hosting/Authentication/PrivateAccessTokenAuthentication.h"
#include "Jobs/JobMonitor.h"
#include "platform/UserDefaults.h"
#include "Jobs/OffInterface.h"

#include <QJsonArray>

#include <mutex>

namespace krel {

namespace {

// Saving, removing and sending requests all pass this same name, and they have to agree on it to
// mean the same key.
const QString openAiUserName = QStringLiteral("generic");

// Guards openAiRootUrl, which is read on worker threads whenever a connection is made there.
std::mutex openAiRootMutex;
QUrl openAiRootUrl(QStringLiteral("https://api.openai.com"));

std::shared_ptr<PrivateAccessTokenAuthentication> openAiAuthentication(std::optional<Secret> key)
{
    return std::make_shared<PrivateAccessTokenAuthentication>(OpenAiService::apiRoot(), openAiUserName, std::move(key));
}

// The job's cancel ends the request, for as long as this lives.
class CancelWithMonitor {
public:
    explicit CancelWithMonitor(JobMonitor& monitor) : monitor_(monitor)
    {
        // The action holds its own reference to the cancellation, so the object stays alive even
        // if a cancel is running while this one is destroyed.
        monitor_.setCancelationAction([cancel = cancel_] { cancel->cancel(); });
        // A cancel that came before the action was there.
        if (monitor_.isCanceled())
            cancel_->cancel();
    }
    // Takes the action back, so that a later cancel of the job no longer reaches a request that
    // has ended.
    ~CancelWithMonitor() { monitor_.setCancelationAction(nullptr); }
    CancelWithMonitor(const CancelWithMonitor&) = delete;
    CancelWithMonitor& operator=(const CancelWithMonitor&) = delete;

    const RestCancellation* cancellation() const { return cancel_.get(); }

private:
    // Only a reference: the monitor must outlive this object.
    JobMonitor& monitor_;
    std::shared_ptr<RestCancellation> cancel_ = std::make_shared<RestCancellation>();
};

RestServiceError canceled()
{
    return RestServiceError::of(RestServiceError::Kind::canceled);
}

} // namespace

QUrl OpenAiService::apiRoot()
{
    // Returns a copy made under the lock. A later change of the root therefore does not reach
    // connections that already exist.
    std::lock_guard lock(openAiRootMutex);
    return openAiRootUrl;
}

void OpenAiService::setApiRoot(const QUrl& url)
{
    std::lock_guard lock(openAiRootMutex);
    openAiRootUrl = url;
}

std::shared_ptr<OpenAiService> OpenAiService::make(std::optional<Secret> key)
{
    return std::make_shared<OpenAiService>(
        std::make_shared<RestServiceConnection>(apiRoot(), openAiAuthentication(std::move(key))));
}

bool OpenAiService::saveKey(const Secret& key)
{
    return openAiAuthentication(key)->save();
}

bool OpenAiService::logOut()
{
    const bool removed = openAiAuthentication(std::nullopt)->remove();
    // Cleared even if the key could not be removed, so the application counts as logged out either
    // way; the return value tells about the key.
    UserDefaults::standard().set(PreferenceKey::openAiLoggedIn, false);
    return removed;
}

// Takes the first choice's message content and strips a code fence around it: "```\nAdd x\n```"
// becomes "Add x". Anything that lacks this shape gives nullopt.
std::optional<QString> OpenAiService::answerText(const QJsonObject& answer)
{
    const QJsonValue choices = answer.value(QLatin1String("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue choice = choices.toArray().first();
    const QJsonValue message = choice.toObject().value(QLatin1String("message"));
    const QJsonValue content = message.toObject().value(QLatin1String("content"));
    // toObject() on a value of another type gives an empty object, so the lookups above can run
    // unchecked and one test here covers each level.
    if (!choice.isObject() || !message.isObject() || !content.isString())
        return std::nullopt;
    QString text = content.toString();
    const QLatin1String fence("```");
    if (text.startsWith(fence))
        text.remove(0, 3);
    // Tested apart from the opening fence, so a fence at just one end is removed too. Text that is
    // only a fence is empty by now and stays so.
    if (text.endsWith(fence))
        text.chop(3);
    return text.trimmed();
}

RestServiceError OpenAiService::parseServiceError(const QJsonValue& document) const
{
    const QJsonValue message = document.toObject().value(QLatin1String("error")).toObject().value(QLatin1String("message"));
    // The service's own words are used if the document has them; otherwise the whole document goes
    // into the error.
    if (document.isObject() && message.isString())
        return RestServiceError::remoteServiceError("OpenAI error: " + message.toString());
    return RestServiceError::remoteServiceJsonError(document);
}

ResultError OpenAiService::resultError(const RestServiceError& error)
{
    // Stays a kind of its own, as callers treat a cancel differently from a failure.
    if (error.kind() == RestServiceError::Kind::canceled)
        return ResultError(ResultError::Kind::canceled);
    return ResultError(ResultError::Kind::generic, error.description());
}

const QString OpenAiService::testPrompt =
    QStringLiteral("This is a test request. Please answer in one word whether it was successful.");

void OpenAiService::testKey(QObject* context, std::optional<Secret> key,
                            std::function<void(std::optional<QString> error)> done)
{
    // Nobody waits for the test: an answer after `context` is gone reaches nobody.
    krel::runOffInterface(
        context,
        [key = std::move(key)] {
            const auto answer = make(key)->chatCompletion(testPrompt);
            // Any answer that can be read counts as success; what the model said is not looked at.
            return answer.ok() ? std::nullopt : std::optional(answer.error().description());
        },
        std::move(done));
}

RestResult<QString> OpenAiService::chatCompletion(const QString& prompt, const RestCancellation* cancel) const
{
    // One user message and no earlier ones, so each request stands alone.
    const QJsonObject body{{"model", "gpt-4o"},
                           {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", prompt}}}}};
    // requestJsonObject has passed an error document through parseServiceError already.
    return decodeObject<QString>(
        requestJsonObject(ApiRequest{HttpMethod::POST, "/v1/chat/completions", {}, body}, cancel),
        &OpenAiService::answerText, QStringLiteral("OpenAiResponse"));
}

RestResult<QString> OpenAiService::transcribed(const QString& prompt, JobMonitor& monitor) const
{
    // Written before the request is sent, so the prompt can be read in the job's output during the
    // wait and also after a failure.
    monitor.appendOutput("Message:\n\n");
    monitor.appendOutput(prompt + '\n');
    monitor.appendOutput("\nResponse:\n\n");
    // Must stay a named variable: it keeps the cancel connected until the method returns, and the
    // pointer passed below belongs to it.
    const CancelWithMonitor cancel(monitor);
    auto answer = chatCompletion(prompt, cancel.cancellation());
    monitor.appendOutput((answer.ok() ? answer.value() : answer.error().description()) + '\n');
    return answer;
}

RestResult<QString> OpenAiService::generateCommitMessage(const QString& diff, JobMonitor& monitor) const
{
    if (!monitor.updateUnlessCanceled(0, QStringLiteral("Generating with OpenAI…"), JobMonitorState::inProgress))
        return canceled();
    auto answer = transcribed(AiPrompts::hostedCommitMessage(diff), monitor);
    // On success this also puts the quoted subject into the job as its last message. A job
    // cancelled after the answer arrived returns canceled instead of the text.
    if (answer.ok() && !AiPrompts::reportGeneratedMessage(monitor, answer.value()))
        return canceled();
    return answer;
}

RestResult<QString> OpenAiService::reviewCode(const QString& diff, JobMonitor& monitor) const
{
    if (!monitor.updateUnlessCanceled(0, QStringLiteral("Reviewing with OpenAI…"), JobMonitorState::inProgress))
        return canceled();
    auto answer = transcribed(AiPrompts::hostedReview(diff), monitor);
    // A review has no subject line to show, so the job ends with a fixed word. As above, a late
    // cancel wins over the answer.
    if (answer.ok() && !monitor.updateUnlessCanceled(100, QStringLiteral("reviewed"), JobMonitorState::succeeded))
        return canceled();
    return answer;
}

} // namespace krel
