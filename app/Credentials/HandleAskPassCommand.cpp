#include "Credentials/HandleAskPassCommand.h"

#include "Credentials/AskPassController.h"
#include "Jobs/WorkerPool.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/Environment/CredentialRuns.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/OpenTabs.h"
#include "Sheets/Tabs/SheetHost.h"
#include "platform/Keychain/KeychainManager.h"
#include "platform/Log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QHash>
#include <QWidget>

#include <deque>
#include <mutex>
#include <memory>

#include <unistd.h>

namespace krel {

namespace {

bool showsFolder(const SheetHost* tab, const QString& folder)
{
    return tab && tab->gitModule() && !folder.isEmpty() && QDir(tab->gitModule()->path()) == QDir(folder);
}

// The tab showing the repository that asks, else the active one.
SheetHost* askingTab(const std::optional<CredentialRuns::Asker>& asker)
{
    if (asker)
        for (SheetHost* tab : OpenTabs::all())
            if (showsFolder(tab, asker->folder))
                return tab;
    return OpenTabs::active();
}

QWidget* sheetParent(SheetHost* tab)
{
    if (!tab) {
        logError(QStringLiteral("Cannot find active window controller"));
        return nullptr;
    }
    // On the tab, which comes to the front with it; the whole main window waits for the answer.
    QWidget* window = tab->sheetParent()->window();
    logDebug(window->windowTitle() + QStringLiteral(": askPasswdRequest"));
    // On a sheet open there (the clone sheet testing its URL), not beside it: the window manager
    // leaves the keys with that sheet, and they go back to it after the answer. Never on another
    // question, which takes what it holds along when it closes.
    QWidget* modal = QApplication::activeModalWidget();
    while (qobject_cast<AskPassController*>(modal))
        modal = modal->parentWidget();
    for (QWidget* ancestor = modal; ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor == window)
            return modal;
    }
    return tab->sheetParent();
}

// One prompt at a time on each window: two at once stack on one spot, the one beneath hidden
// and its repository unseen. The others wait in the order they came; each, when its turn comes,
// finds its window again. GUI thread only.
class PromptsOnWindows {
public:
    static PromptsOnWindows& shared()
    {
        static PromptsOnWindows prompts;
        return prompts;
    }
    // False when `window` is free for a prompt now; else `show` runs once those before it ended.
    bool waitIfBusy(QWidget* window, std::function<void()> show)
    {
        if (window == granted_)
            return false;
        const auto found = windows_.find(window);
        if (found == windows_.end())
            return false;
        found->waiting.push_back(std::move(show));
        return true;
    }
    int waitingOn(const QWidget* window) const
    {
        const auto found = windows_.find(const_cast<QWidget*>(window));
        return found == windows_.end() ? 0 : int(found->waiting.size());
    }
    void shown(QWidget* window, AskPassController* prompt)
    {
        if (!windows_.contains(window))
            QObject::connect(window, &QObject::destroyed, qApp, [window] { shared().windowGone(window); });
        windows_[window].prompt = prompt;
        QObject::connect(prompt, &KrelSheetController::sheetEnded, qApp, [window, prompt = QPointer(prompt)] {
            // Once the ended sheet has gone, so that the next one is not placed over it.
            QMetaObject::invokeMethod(qApp, [window, prompt] { shared().ended(window, prompt); }, Qt::QueuedConnection);
        });
    }

private:
    struct Window {
        QPointer<AskPassController> prompt;
        std::deque<std::function<void()>> waiting;
    };

    void ended(QWidget* window, const QPointer<AskPassController>& prompt)
    {
        auto found = windows_.find(window);
        if (found == windows_.end() || (found->prompt && found->prompt != prompt))
            return;
        found->prompt = nullptr;
        // A turn that shows nothing (its run ended meanwhile) passes on to the next.
        while (found != windows_.end() && !found->prompt) {
            if (found->waiting.empty()) {
                windows_.erase(found);
                return;
            }
            const std::function<void()> show = std::move(found->waiting.front());
            found->waiting.pop_front();
            granted_ = window;
            show();
            granted_ = nullptr;
            found = windows_.find(window);
        }
    }
    void windowGone(QWidget* window)
    {
        const Window gone = windows_.take(window);
        for (const auto& show : gone.waiting)
            QMetaObject::invokeMethod(qApp, show, Qt::QueuedConnection);
    }

    QHash<QWidget*, Window> windows_;
    QWidget* granted_ = nullptr;
};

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
        return HandleAskPassCommand::Answer{AskPassMessages::usernameResponse, names.first(), {}, {}};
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
        return HandleAskPassCommand::Answer{AskPassMessages::passwordResponse, *password, {}, {}};
    }
    logDebug("Could not find credentials for '" + username + "' for '" + url.toString() + "'.");
    return std::nullopt;
}

// The ssh processes a passphrase was given to, by key: ssh asks the same process again only when
// the passphrase did not open the key.
class PassphrasesGiven {
public:
    enum class From { keyring, user };
    // Where the passphrase given to this process for this key before came from, if one was.
    std::optional<From> givenBefore(const AskPassRequestArgs& args, const QString& keyPath)
    {
        std::lock_guard lock(mutex_);
        const auto found = given_.find(key(args, keyPath));
        return found == given_.end() ? std::nullopt : std::optional(*found);
    }
    void add(const AskPassRequestArgs& args, const QString& keyPath, From from)
    {
        std::lock_guard lock(mutex_);
        given_.insert(key(args, keyPath), from);
    }

private:
    static QString key(const AskPassRequestArgs& args, const QString& keyPath)
    {
        return args.runId + u' ' + QString::number(args.askingProcessId) + u' ' + keyPath;
    }
    std::mutex mutex_;
    QHash<QString, From> given_;
};

PassphrasesGiven& passphrasesGiven()
{
    static PassphrasesGiven given;
    return given;
}

} // namespace

void HandleAskPassCommand::execute(const QString& token, const QString& text, const DelayedBusReply& reply) const
{
    // Only our own children hold the token: anyone else on the bus is refused.
    if (token.isEmpty() || token != ChildEnvironment::askPassToken()) {
        logWarning(QStringLiteral("Refused an askpass request without this instance's token"));
        reply.refuse(QStringLiteral("Refused"));
        return;
    }
    WorkerPool::shared().start([text, reply, accounts = accounts_] { handle(text, reply, accounts); });
}

void HandleAskPassCommand::handle(const QString& text, const DelayedBusReply& reply, const AccountCredentials& accounts)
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
    CredentialRuns::asked(args->runId);
    const AskPassRequest request = AskPassRequest::parse(args->arguments);
    QString note;
    const auto givenBefore = request.kind == AskPassRequest::Kind::sshPassphrase
                                 ? passphrasesGiven().givenBefore(*args, request.keyPath)
                                 : std::nullopt;
    if (givenBefore == PassphrasesGiven::From::keyring) {
        KeychainManager::removeSshPassphrase(request.keyPath);
        note = QStringLiteral("The passphrase stored in the keyring did not open the key: it is forgotten.");
    } else if (givenBefore == PassphrasesGiven::From::user) {
        note = QStringLiteral("That passphrase did not open the key. Try again.");
    } else if (const auto answer = loadKeychainCredentials(request, accounts)) {
        rememberStoredAnswer(request, *answer, *args);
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
                              [request, args = *args, reply, note] { showAskPassSheet(request, args, reply, note); });
}

void HandleAskPassCommand::rememberStoredAnswer(const AskPassRequest& request, const Answer& answer,
                                                const AskPassRequestArgs& args)
{
    // The account keeps its token: only the user can tell whether to renew it.
    if (answer.account) {
        CredentialRuns::tokenGiven(args.runId, *answer.account);
        if (answer.refused)
            CredentialRuns::forgetOnRefusal(args.runId, answer.refused);
        return;
    }
    switch (request.kind) {
    case AskPassRequest::Kind::sshPassphrase:
        passphrasesGiven().add(args, request.keyPath, PassphrasesGiven::From::keyring);
        break;
    case AskPassRequest::Kind::internetPassword:
        // As git's own credential helpers do: a password the server refused is erased.
        CredentialRuns::forgetOnRefusal(args.runId, [url = request.url, username = request.username] {
            KeychainManager::removeInternetPassword(url, username);
        });
        break;
    default:
        break;
    }
}

std::optional<HandleAskPassCommand::Answer> HandleAskPassCommand::loadKeychainCredentials(const AskPassRequest& request,
                                                                                         const AccountCredentials& accounts)
{
    const bool httpQuestion = request.kind == AskPassRequest::Kind::repositoryUsername ||
                              request.kind == AskPassRequest::Kind::internetPassword;
    if (httpQuestion && accounts) {
        if (auto answer = accounts(request))
            return answer;
    }
    switch (request.kind) {
    case AskPassRequest::Kind::repositoryUsername:
        return usernameFromKeychain(request.url);
    case AskPassRequest::Kind::internetPassword:
        return passwordFromKeychain(request.username, request.url);
    case AskPassRequest::Kind::sshPassphrase:
        if (const auto passphrase = KeychainManager::getSshPassphrase(request.keyPath))
            return Answer{AskPassMessages::passwordResponse, *passphrase, {}, {}};
        logDebug("Could not find passphrase for '" + request.keyPath + "'.");
        return std::nullopt;
    case AskPassRequest::Kind::genericPassword:
    case AskPassRequest::Kind::hostKeyConfirmation:
        break;
    }
    return std::nullopt;
}

void HandleAskPassCommand::showAskPassSheet(const AskPassRequest& request, const AskPassRequestArgs& args,
                                            const DelayedBusReply& reply, const QString& note)
{
    const std::optional<CredentialRuns::Asker> asker = CredentialRuns::askerOf(args.runId);
    SheetHost* tab = askingTab(asker);
    QWidget* parent = sheetParent(tab);
    if (!parent) {
        sendAskPassCancel(args, reply);
        return;
    }
    if (!asker && !args.runId.isEmpty()) {
        // The run ended while its prompt waited for its turn: nobody reads the answer.
        WorkerPool::shared().start([args, reply] { sendAskPassCancel(args, reply); });
        return;
    }
    // The main window, also when the prompt goes on a sheet open there.
    QWidget* window = tab->sheetParent()->window();
    if (PromptsOnWindows::shared().waitIfBusy(window, [request, args, reply, note] {
            showAskPassSheet(request, args, reply, note);
        }))
        return;
    auto* sheet = new AskPassController(args.arguments);
    // Shown on the open sheet of another tab, it is still its own tab's question.
    if (auto* asking = dynamic_cast<QWidget*>(tab))
        SheetHost::madeFor(sheet, asking);
    if (asker) {
        const QString repository = showsFolder(tab, asker->folder) && tab->repositoryDocument()
                                       ? tab->repositoryDocument()->displayName()
                                       : QFileInfo(asker->folder).fileName();
        sheet->nameAsker(repository, CredentialRuns::askingRemote(*asker, args.askingProcessId));
    }
    PromptsOnWindows::shared().shown(window, sheet);
    if (!note.isEmpty())
        sheet->setStatus(SheetStatus::warning, note);
    // A prompt that goes with its tab before it was answered still answers its run: unanswered,
    // git would wait for it until the helper gives up.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(sheet, &QObject::destroyed, QCoreApplication::instance(), [request, args, reply, answered] {
        if (*answered)
            return;
        if (request.kind != AskPassRequest::Kind::hostKeyConfirmation)
            CredentialRuns::promptCanceled(args.runId);
        WorkerPool::shared().start([args, reply] { sendAskPassCancel(args, reply); });
    });
    QObject::connect(sheet, &KrelSheetController::sheetEnded, sheet, [request, args, reply, answered](KrelSheetController* ended) {
        *answered = true;
        auto* askPass = static_cast<AskPassController*>(ended);
        if (ended->result.kind() != KrelSheetResult::Kind::success) {
            // No to a host key is an answer, not a cancel: the run fails and says why.
            if (request.kind != AskPassRequest::Kind::hostKeyConfirmation)
                CredentialRuns::promptCanceled(args.runId);
            WorkerPool::shared().start([args, reply] { sendAskPassCancel(args, reply); });
            return;
        }
        const QString value = askPass->enteredValue();
        const bool remember = askPass->rememberInKeychain();
        WorkerPool::shared().start([value, request, args, remember, reply] {
            sendAskPassValue(value, request, args, remember, reply);
        });
    });
    sheet->showSheet(parent, true);
    // The helper gave up waiting, or the run was cancelled: nobody reads the answer any more.
    CredentialRuns::whenEnded(args.runId, [sheet = QPointer<AskPassController>(sheet)] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [sheet] {
            if (sheet)
                sheet->cancelSheet();
        });
    });
}

int HandleAskPassCommand::promptsWaitingOn(const QWidget* window)
{
    return PromptsOnWindows::shared().waitingOn(window);
}

void HandleAskPassCommand::sendAskPassValue(const QString& value, const AskPassRequest& request,
                                            const AskPassRequestArgs& args, bool remember, const DelayedBusReply& reply)
{
    if (request.kind == AskPassRequest::Kind::repositoryUsername) {
        send({AskPassMessages::usernameResponse, value, {}, {}}, args, reply);
        return;
    }
    // Kept only once the server took it: a mistyped secret must not answer every later run. Noted
    // before the answer goes, since the run may end as soon as it has it.
    if (request.kind == AskPassRequest::Kind::sshPassphrase)
        passphrasesGiven().add(args, request.keyPath, PassphrasesGiven::From::user);
    if (remember && request.kind == AskPassRequest::Kind::sshPassphrase)
        CredentialRuns::storeOnSuccess(args.runId, "ssh " + request.keyPath, [keyPath = request.keyPath, value] {
            KeychainManager::setSshPassphrase(keyPath, value);
        });
    else if (remember && request.kind == AskPassRequest::Kind::internetPassword)
        CredentialRuns::storeOnSuccess(args.runId, "https " + request.url.toString() + u' ' + request.username,
                                       [url = request.url, username = request.username, value] {
                                           KeychainManager::setInternetPassword(url, username, value);
                                       });
    send({AskPassMessages::passwordResponse, value, {}, {}}, args, reply);
}

void HandleAskPassCommand::sendAskPassCancel(const AskPassRequestArgs& args, const DelayedBusReply& reply)
{
    send({AskPassMessages::cancelResponse, QString(), {}, {}}, args, reply);
}

void HandleAskPassCommand::send(const Answer& answer, const AskPassRequestArgs& args, const DelayedBusReply& reply)
{
    CredentialRuns::answered(args.runId);
    const std::optional<QString> text = makeAskPassResponse(::getpid(), args.askPassProcessId, answer.value);
    reply.send({answer.response, text.value_or(QString())});
}

} // namespace krel
