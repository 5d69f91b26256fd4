#pragma once

#include "Preferences/UpdateChecker.h"
#include "Preferences/UpdateDownloader.h"
#include "platform/Preference.h"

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

namespace PreferenceKey {
// Whether a newer version a check finds is downloaded by itself.
inline const Preference<bool> automaticallyDownloadUpdates{"SUAutomaticallyUpdate", false};
} // namespace PreferenceKey

// "Check for Updates…" and the automatic checks: asks the checker for the chosen channel's feed
// and tells the user of a newer Krel. A check the user asked for shows its progress, can be
// cancelled and always answers; an automatic one speaks only of a newer version. With automatic
// downloads on, a newer version's file is downloaded with its progress shown, kept only when it
// matches the feed, and offered for installing: opened with the desktop's program for it (the
// system's package installer), never run by Krel.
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
    // Where downloaded updates are kept.
    QString downloadFolder;

    void checkForUpdates();
    // Checks whenever the interval has passed since the last check, while automatic checks are on.
    void startAutomaticChecks();
    bool automaticChecksOn() const;
    // apt delivers the updates of an install from the Debian package.
    bool installedByPackage() const;
    // The channel whose feed is read: 1 stable, 2 development.
    int channel() const;
    // Never in an install from the Debian package: apt installs its updates.
    bool automaticDownloadsOn() const;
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
    void downloadEnded(const QString& path, const QString& error);

    UpdateChecker checker_;
    UpdateDownloader downloader_;
    QString newerVersion_;
    QString downloaded_;
    QTimer automaticTimer_;
    QDateTime lastFailure_;
    bool userAsked_ = false;
    QPointer<QDialog> window_;
    QPointer<QLabel> message_;
    QPointer<QProgressBar> progress_;
    QPointer<QPushButton> openPage_;
    QPointer<QPushButton> install_;
    QPointer<QPushButton> close_;
    QUrl page_;
};

} // namespace krel
