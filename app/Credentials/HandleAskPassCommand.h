#pragma once

#include "Credentials/AskPassMessages.h"
#include "Credentials/AskPassRequest.h"
#include "GitValues/ResultError.h"
#include "platform/DelayedBusReply.h"

#include <QString>

class QWidget;

#include <functional>
#include <optional>

namespace krel {

// The application's side of the askpass conversation: checks that a request comes from one of
// this instance's children, answers it from stored credentials or asks the user in a sheet, and
// stores what the user chose to remember once the server took it. Every request gets exactly one answer; one that
// cannot be asked (no prompt allowed, no window) is cancelled at once.
class HandleAskPassCommand {
public:
    struct Answer {
        QString response; // one of AskPassMessages' names
        QString value;
        // A hosting account's token: the account, and what becomes of it once the server refused it.
        std::optional<TokenAccount> account;
        std::function<void()> refused;
    };

    // Answers from the hosting accounts, asked before the keychain for user names and passwords.
    // Runs on a worker thread.
    using AccountCredentials = std::function<std::optional<Answer>(const AskPassRequest&)>;

    explicit HandleAskPassCommand(AccountCredentials accounts = {}) : accounts_(std::move(accounts)) {}

    // On the GUI thread, as the call arrives; the work goes to a worker thread.
    void execute(const QString& token, const QString& text, const DelayedBusReply& reply) const;
    // Stored credentials for the request, the accounts' first; blocks on the keychain.
    static std::optional<Answer> loadKeychainCredentials(const AskPassRequest& request, const AccountCredentials& accounts);
    // On the GUI thread.
    // `note` tells why the user is asked again; empty for the first question.
    static void showAskPassSheet(const AskPassRequest& request, const AskPassRequestArgs& args,
                                 const DelayedBusReply& reply, const QString& note = {});
    // Prompts that wait on the main window `window` for the one it shows to end; GUI thread.
    static int promptsWaitingOn(const QWidget* window);
    // On a worker thread: answers; a password or passphrase to remember is stored once the
    // run that asked has succeeded.
    static void sendAskPassValue(const QString& value, const AskPassRequest& request, const AskPassRequestArgs& args,
                                 bool remember, const DelayedBusReply& reply);
    static void sendAskPassCancel(const AskPassRequestArgs& args, const DelayedBusReply& reply);

private:
    static void handle(const QString& text, const DelayedBusReply& reply, const AccountCredentials& accounts);
    // What a stored answer commits to: a refused one is forgotten.
    static void rememberStoredAnswer(const AskPassRequest& request, const Answer& answer, const AskPassRequestArgs& args);
    static void send(const Answer& answer, const AskPassRequestArgs& args, const DelayedBusReply& reply);

    AccountCredentials accounts_;
};

} // namespace krel
