#pragma once

#include "Preferences/UpdateChecker.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace krel {

// "Check for Updates…" and the automatic checks: asks the checker for the chosen channel's feed
// and tells the user of a newer Krel. A check the user asked for shows its progress, can be
// cancelled and always answers; an automatic one speaks only of a newer version.
class UpdateController : public QObject {
    Q_OBJECT
public:
    static UpdateController& shared();
    explicit UpdateController(QObject* parent = nullptr);

    // Where the feeds live and which version runs; the makers' site and this build by default.
    QUrl site;
    QString currentVersion;
    // Where the application is installed: a package's install leaves the checks off by default.
    QString applicationDirectory;

    void checkForUpdates();
    // Checks whenever the interval has passed since the last check, while automatic checks are on.
    void startAutomaticChecks();
    bool automaticChecksOn() const;
    // apt delivers the updates of an install from the Debian package.
    bool installedByPackage() const;
    // The channel whose feed is read: 1 stable, 2 development.
    int channel() const;
    // How long until the next automatic check; nothing while none is planned.
    std::optional<int> nextAutomaticCheckInMs() const;
    // The window of the last check; nothing before one was shown.
    QDialog* window() const { return window_; }

signals:
    void checkFinished(const krel::UpdateChecker::Result& result);

private:
    void scheduleNextCheck();
    void showWindow();
    void show(const UpdateChecker::Result& result);

    UpdateChecker checker_;
    QTimer automaticTimer_;
    QDateTime lastFailure_;
    bool userAsked_ = false;
    QPointer<QDialog> window_;
    QPointer<QLabel> message_;
    QPointer<QProgressBar> progress_;
    QPointer<QPushButton> openPage_;
    QPointer<QPushButton> close_;
    QUrl page_;
};

} // namespace krel
