#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace krel {

// Keeps one running application per user session: the first launch owns the session-bus name
// and exports one object whose methods carry the requests of later launches and helpers; a
// later launch hands its working directory and arguments over and then ends.
class SingleInstance : public QObject {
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

public slots:
    // A later launch: its working directory and its arguments, the program first.
    Q_SCRIPTABLE void openRequest(const QString& workingDirectory, const QStringList& arguments);

signals:
    void openRequested(const QString& workingDirectory, const QStringList& arguments);

private:
    QString serviceName_;
    bool owner_ = false;
};

} // namespace krel
