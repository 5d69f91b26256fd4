#include "Credentials/HandleAskPassCommand.h"

#include "Credentials/AskPassController.h"
#include "Models/ChildEnvironment.h"
#include "Window/KrelWindowController.h"
#include "Window/MainWindow.h"
#include "Window/WindowManager.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <unistd.h>

namespace krel {

namespace {

QWidget* sheetParent()
{
    KrelWindowController* controller = WindowManager::shared().activeWindowController();
    if (!controller) {
        logError(QStringLiteral("Cannot find active window controller"));
        return nullptr;
    }
    QWidget* window = controller->mainWindow();
    logDebug((window ? window->windowTitle() : QString()) + QStringLiteral(": askPasswdRequest"));
    if (!window)
        logError(QStringLiteral("Cannot open sheet because parent controller doesn't have window"));
    return window;
}

std::optional<HandleAskPassCommand::Answer> usernameFromKeychain(const QUrl& url)
{
    logDebug("Asked for username for '" + url.toString() + "'.");
    if (url.host().isEmpty()) {
        logWarning("Cannot parse host of url: '" + url.toString() + "'.");
        return std::nullopt;
    }
    logDebug("Checking if user logged into " + url.host() + "...");
    const QStringList names = KeychainManager::getUsernames(url);
    logDebug("Found " + QString::number(names.size()) + " accounts for " + url.toString() + ".");
    if (!names.isEmpty()) {
        logDebug("Using '" + names.first() + "'.");
        return HandleAskPassCommand::Answer{AskPassMessages::usernameResponse, names.first()};
    }
    logDebug("Could not find account for '" + url.host() + "'.");
    return std::nullopt;
}

std::optional<HandleAskPassCommand::Answer> passwordFromKeychain(const QString& username, const QUrl& url)
{
    if (url.host().isEmpty())
        return std::nullopt;
    logDebug("Could not find https authentication for '" + url.host() + "'");
    if (const auto password = KeychainManager::getInternetPassword(url, username)) {
        logDebug(QStringLiteral("Using internet password authentication."));
        return HandleAskPassCommand::Answer{AskPassMessages::passwordResponse, *password};
    }
    logDebug("Could not find credentials for '" + username + "' for '" + url.toString() + "'.");
    return std::nullopt;
}

HandleAskPassCommand::AccountCredentials& accountCredentials()
{
    static HandleAskPassCommand::AccountCredentials source;
    return source;
}

} // namespace

void HandleAskPassCommand::setAccountCredentials(AccountCredentials source)
{
    accountCredentials() = std::move(source);
}

HandleAskPassCommand& HandleAskPassCommand::shared()
{
    static HandleAskPassCommand command;
    return command;
}

QThreadPool& HandleAskPassCommand::askPassQueue()
{
    static QThreadPool* queue = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(8);
        return pool;
    }();
    return *queue;
}

void HandleAskPassCommand::execute(const QString& token, const QString& text, const DelayedBusReply& reply)
{
    // Only our own children hold the token: anyone else on the bus is refused.
    if (token.isEmpty() || token != ChildEnvironment::askPassToken()) {
        logWarning(QStringLiteral("Refused an askpass request without this instance's token"));
        reply.refuse(QStringLiteral("Refused"));
        return;
    }
    askPassQueue().start([text, reply] { handle(text, reply); });
}

void HandleAskPassCommand::handle(const QString& text, const DelayedBusReply& reply)
{
    const std::optional<AskPassRequestArgs> args = parseAskPassRequest(text);
    if (!args) {
        reply.refuse(QStringLiteral("Not a request"));
        return;
    }
    if (args->krelProcessId != ::getpid()) {
        reply.refuse(QStringLiteral("Another instance's request"));
        return;
    }
    const AskPassRequest request = AskPassRequest::parse(args->arguments);
    if (const auto answer = loadKeychainCredentials(request)) {
        send(*answer, *args, reply);
        return;
    }
    if (args->noPrompt) {
        logWarning(QStringLiteral("Could not load credentials from keychain. Suppress credential prompting because in "
                                  "background mode"));
        sendAskPassCancel(*args, reply);
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(),
                              [request, args = *args, reply] { showAskPassSheet(request, args, reply); });
}

std::optional<HandleAskPassCommand::Answer> HandleAskPassCommand::loadKeychainCredentials(const AskPassRequest& request)
{
    const bool httpQuestion = request.kind == AskPassRequest::Kind::repositoryUsername ||
                              request.kind == AskPassRequest::Kind::internetPassword;
    if (httpQuestion && accountCredentials()) {
        if (auto answer = accountCredentials()(request))
            return answer;
    }
    switch (request.kind) {
    case AskPassRequest::Kind::repositoryUsername:
        return usernameFromKeychain(request.url);
    case AskPassRequest::Kind::internetPassword:
        return passwordFromKeychain(request.username, request.url);
    case AskPassRequest::Kind::sshPassphrase:
        if (const auto passphrase = KeychainManager::getSshPassphrase(request.keyPath))
            return Answer{AskPassMessages::passwordResponse, *passphrase};
        logDebug("Could not find passphrase for '" + request.keyPath + "'.");
        return std::nullopt;
    case AskPassRequest::Kind::genericPassword:
    case AskPassRequest::Kind::hostKeyConfirmation:
        break;
    }
    return std::nullopt;
}

void HandleAskPassCommand::showAskPassSheet(const AskPassRequest& request, const AskPassRequestArgs& args,
                                            const DelayedBusReply& reply)
{
    QWidget* parent = sheetParent();
    if (!parent) {
        sendAskPassCancel(args, reply);
        return;
    }
    auto* sheet = new AskPassController(args.arguments);
    QObject::connect(sheet, &KrelSheetController::sheetEnded, sheet, [request, args, reply](KrelSheetController* ended) {
        auto* askPass = static_cast<AskPassController*>(ended);
        if (ended->result.kind() != KrelSheetResult::Kind::success) {
            askPassQueue().start([args, reply] { sendAskPassCancel(args, reply); });
            return;
        }
        const QString value = askPass->enteredValue();
        const bool remember = askPass->rememberInKeychain();
        askPassQueue().start([value, request, args, remember, reply] {
            sendAskPassValue(value, request, args, remember, reply);
        });
    });
    sheet->showSheet(parent, true);
}

void HandleAskPassCommand::sendAskPassValue(const QString& value, const AskPassRequest& request,
                                            const AskPassRequestArgs& args, bool remember, const DelayedBusReply& reply)
{
    if (request.kind == AskPassRequest::Kind::repositoryUsername) {
        send({AskPassMessages::usernameResponse, value}, args, reply);
        return;
    }
    send({AskPassMessages::passwordResponse, value}, args, reply);
    if (!remember)
        return;
    if (request.kind == AskPassRequest::Kind::sshPassphrase)
        KeychainManager::setSshPassphrase(request.keyPath, value);
    else if (request.kind == AskPassRequest::Kind::internetPassword)
        KeychainManager::setInternetPassword(request.url, request.username, value);
}

void HandleAskPassCommand::sendAskPassCancel(const AskPassRequestArgs& args, const DelayedBusReply& reply)
{
    send({AskPassMessages::cancelResponse, QString()}, args, reply);
}

void HandleAskPassCommand::send(const Answer& answer, const AskPassRequestArgs& args, const DelayedBusReply& reply)
{
    const std::optional<QString> text = makeAskPassResponse(::getpid(), args.askPassProcessId, answer.value);
    reply.send({answer.response, text.value_or(QString())});
}

} // namespace krel
