#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace krel {

// Keeps one running application per user session: the first launch owns the session-bus name
// and exports an object; a later launch hands its arguments to that instance, asks it to come
// forward and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Vastrimond.Krel")
public:
    explicit SingleInstance(QString serviceName = QStringLiteral("com.Vastrimond.Krel"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process now owns the name, or when there is no session bus to share it on.
    // False when another instance owns it; that instance has then been asked to activate with
    // `arguments` (this launch's, the program first).
    bool claim(const QStringList& arguments = {});

public slots:
    Q_SCRIPTABLE void activate(const QStringList& arguments);

signals:
    void activationRequested(const QStringList& arguments);

private:
    QString serviceName_;
    bool owner_ = false;
};

} // namespace krel
