#pragma once

#include "platform/DelayedBusReply.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace krel {

// Keeps one running application per user session: the first launch owns the session-bus name
// and exports one object whose methods carry the requests of later launches and helpers; a
// later launch hands its working directory and arguments over and then ends. Helpers get their
// answers as the replies of their calls, so nothing they ask or get is seen by other clients.
class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Vastrimond.Krel")
public:
    enum class Claim {
        owned,      // this process now owns the name, or there is no session bus to share it on
        handedOver, // another instance owns it and opened what this launch asked for
        refused,    // another instance owns it and could not open it: `handOverMessage()` says why
        failed,     // another instance owns it but did not answer
    };

    explicit SingleInstance(QString serviceName = QStringLiteral("com.Vastrimond.Krel"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // `arguments` as this launch got them, the program first; `startupId` the desktop's startup
    // notification of this launch, ended by the instance that takes it over.
    // `inTerminal`: this launch tells its failures in a terminal.
    Claim claim(const QString& workingDirectory, const QStringList& arguments, const QByteArray& startupId,
                bool inTerminal = false);
    const QString& serviceName() const { return serviceName_; }
    const QString& handOverMessage() const { return handOverMessage_; }
    // Gives the name up, so that a launch from now on starts an instance of its own instead of
    // handing its request to one that is quitting. Calls already on their way are not answered.
    void release();

    // Called on the GUI thread with the caller's token, its request and the reply to send once
    // answered; without a handler every such call is refused.
    using HelperHandler = std::function<void(const QString& token, const QString& request, const DelayedBusReply& reply)>;
    void setAskPassHandler(HelperHandler handler) { askPassHandler_ = std::move(handler); }
    void setTodoListHandler(HelperHandler handler) { todoListHandler_ = std::move(handler); }

public slots:
    // A later launch: its working directory, its arguments (the program first) and its startup
    // notification's id. Answered once carried out: empty, or why what it names could not be opened.
    Q_SCRIPTABLE QString openRequest(const QString& workingDirectory, const QStringList& arguments,
                                     const QString& startupId);
    // The same from a launch in a terminal, which tells the user itself why something did not open.
    Q_SCRIPTABLE QString openTerminalRequest(const QString& workingDirectory, const QStringList& arguments,
                                             const QString& startupId);
    // The askpass helper: answered with the response's name and its text.
    Q_SCRIPTABLE QString askPasswdRequest(const QString& token, const QString& request, QString& response);
    // The command-line launcher: answered "handled" once carried out, else with why it failed.
    Q_SCRIPTABLE QString krelApi_Request(const QString& request);
    // The rebase editor: answered "krel_riFinish" or "krel_riCancel" once the todo list is edited.
    Q_SCRIPTABLE QString krelEditTodoListForRebase(const QString& token, const QString& path);

signals:
    // The receiver sends the answer, a text as `openRequest` describes it, through `reply`.
    // `inTerminal`: the launch tells the answer in its terminal.
    void openRequested(const QString& workingDirectory, const QStringList& arguments, const QByteArray& startupId,
                       bool inTerminal, const krel::DelayedBusReply& reply);
    void launcherRequested(const QString& request, const krel::DelayedBusReply& reply);

private:
    // The answer to the call being served, sent later; none when not called over the bus.
    DelayedBusReply delayedReply();
    void delegate(const HelperHandler& handler, const QString& token, const QString& request);

    QString serviceName_;
    HelperHandler askPassHandler_;
    HelperHandler todoListHandler_;
    QString handOverMessage_;
    bool owner_ = false;
};

} // namespace krel
