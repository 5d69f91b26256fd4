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
        handedOver, // another instance owns it and took this launch's request
        failed,     // another instance owns it but did not answer
    };

    explicit SingleInstance(QString serviceName = QStringLiteral("com.Vastrimond.Krel"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // `arguments` as this launch got them, the program first.
    Claim claim(const QString& workingDirectory, const QStringList& arguments);
    const QString& serviceName() const { return serviceName_; }

    // Called on the GUI thread with the caller's token, its request and the reply to send once
    // answered; without a handler every such call is refused.
    using HelperHandler = std::function<void(const QString& token, const QString& request, const DelayedBusReply& reply)>;
    void setAskPassHandler(HelperHandler handler) { askPassHandler_ = std::move(handler); }
    void setTodoListHandler(HelperHandler handler) { todoListHandler_ = std::move(handler); }

public slots:
    // A later launch: its working directory and its arguments, the program first.
    Q_SCRIPTABLE void openRequest(const QString& workingDirectory, const QStringList& arguments);
    // The askpass helper: answered with the response's name and its text.
    Q_SCRIPTABLE QString askPasswdRequest(const QString& token, const QString& request, QString& response);
    // The command-line launcher: acknowledged at once, carried out afterwards.
    Q_SCRIPTABLE QString krelApi_Request(const QString& request);
    // The rebase editor: answered "krel_riFinish" or "krel_riCancel" once the todo list is edited.
    Q_SCRIPTABLE QString krelEditTodoListForRebase(const QString& token, const QString& path);

signals:
    void openRequested(const QString& workingDirectory, const QStringList& arguments);
    void launcherRequested(const QString& request);

private:
    void delegate(const HelperHandler& handler, const QString& token, const QString& request);

    QString serviceName_;
    HelperHandler askPassHandler_;
    HelperHandler todoListHandler_;
    bool owner_ = false;
};

} // namespace krel
