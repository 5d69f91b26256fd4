/*
 * Runs update checks, by timer or on request, and shows what comes of them in a single small
 * window. Either way checker_ does the check, and its finished handler decides whether to show the
 * result, starts a download where that is allowed and sets the timer again. downloader_ then
 * reports to downloadEnded, which relies on the page_ and newerVersion_ that show stored. An
 * automatic check stays silent unless it finds a newer version. Installing is left to the desktop,
 * which is asked to open the downloaded file.
 */
#include "Preferences/UpdateController.h"

#include "Preferences/AutomaticUpdateChecks.h"
#include "platform/Consts.h"
#include "platform/PackageInstall.h"
#include "platform/UserDefaults.h"
#include "Widgets/Layout/WindowCloseKeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace krel {

UpdateController& UpdateController::shared()
{
    // The application object owns the controller and deletes it, so the first call must come after
    // that object exists and no call may follow its end. The application's version must be set by
    // then too, as the constructor copies it.
    static auto* controller = new UpdateController(QCoreApplication::instance());
    return *controller;
}

UpdateController::UpdateController(QObject* parent)
    : QObject(parent), site(Consts::websiteUrl()), currentVersion(QCoreApplication::applicationVersion()),
      applicationDirectory(QCoreApplication::applicationDirPath()),
      downloadFolder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Updates"))
{
    automaticTimer_.setSingleShot(true);
    connect(&automaticTimer_, &QTimer::timeout, this, [this] {
        // Canceling an automatic check that was due sets the timer to fire at once, while the
        // user's own check may already be running. Skipping loses nothing, since the end of that
        // check schedules the next.
        if (!checker_.isChecking())
            checker_.check(UpdateChecker::feedUrl(channel(), site), currentVersion);
    });
    // A total of 5242880 bytes gives a range of 0 to 5120. An unknown or zero total gives 0 to 0,
    // which QProgressBar draws as a busy indicator.
    connect(&downloader_, &UpdateDownloader::progress, this, [this](qint64 received, qint64 total) {
        if (!progress_)
            return;
        // In KiB: a bar counts in int.
        progress_->setRange(0, int(std::max<qint64>(total, 0) / 1024));
        progress_->setValue(int(received / 1024));
    });
    connect(&downloader_, &UpdateDownloader::finished, this, &UpdateController::downloadEnded);
    connect(&checker_, &UpdateChecker::finished, this, [this](const UpdateChecker::Result& result) {
        // Read before the flag is cleared. Every result clears it, a canceled one included, so a
        // request by the user covers one check only.
        const bool answer = userAsked_ || result.kind == UpdateChecker::Result::Kind::newer;
        userAsked_ = false;
        // A failed check is not stored as the last one; the next waits an interval all the same,
        // so that an unreachable feed is not asked again at once.
        if (result.kind == UpdateChecker::Result::Kind::failed)
            lastFailure_ = QDateTime::currentDateTimeUtc();
        // Showing a canceled result would bring back the window whose closing caused it.
        if (answer && result.kind != UpdateChecker::Result::Kind::canceled)
            show(result);
        // Started after show, which has set up the window and the version that the download's
        // messages use.
        if (result.kind == UpdateChecker::Result::Kind::newer && automaticDownloadsOn())
            downloader_.download(result.download, downloadFolder);
        // Comes after lastFailure_ is set, which it reads, and before the signal, so that
        // receivers already see the new waiting time.
        scheduleNextCheck();
        emit checkFinished(result);
    });
}

void UpdateController::downloadEnded(const QString& path, const QString& error)
{
    if (path.isEmpty() && error.isEmpty())
        return; // cancelled
    // Resets the window to its checking state, or makes a new one, so the texts and buttons must
    // be set after it.
    showWindow();
    progress_->hide();
    close_->setText(tr("Close"));
    openPage_->setVisible(page_.isValid());
    // Empty after a failed download, which leaves the install button without a file to open.
    downloaded_ = path;
    if (path.isEmpty()) {
        message_->setText(tr("Krel %1 is available. %2").arg(newerVersion_, error));
        return;
    }
    message_->setText(tr("Krel %1 is downloaded and matches the update feed: %2").arg(newerVersion_, path));
    install_->show();
    install_->setFocus();
}

void UpdateController::checkForUpdates()
{
    // An automatic check still running ends first, so its cancellation is not taken for the
    // answer to this one.
    checker_.cancel();
    userAsked_ = true;
    showWindow();
    checker_.check(UpdateChecker::feedUrl(channel(), site), currentVersion);
}

// Call this once: each call would add another connection. A change to either setting takes effect
// at once, without waiting for the running timer.
void UpdateController::startAutomaticChecks()
{
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::automaticallyCheckForUpdates.key || key == PreferenceKey::updateCheckInterval.key)
            scheduleNextCheck();
    });
    scheduleNextCheck();
}

bool UpdateController::automaticChecksOn() const
{
    return automaticUpdateChecksOn(UserDefaults::standard(), applicationDirectory);
}

bool UpdateController::installedByPackage() const
{
    return krel::installedByPackage(applicationDirectory);
}

bool UpdateController::automaticDownloadsOn() const
{
    // A copy installed by a package never downloads by itself, whatever the preference says.
    return !installedByPackage() && UserDefaults::standard().value(PreferenceKey::automaticallyDownloadUpdates);
}

int UpdateController::channel() const
{
    return updateChannel(UserDefaults::standard(), applicationDirectory);
}

std::optional<int> UpdateController::nextAutomaticCheckInMs() const
{
    // Nothing is scheduled while automatic checks are off, or after the timer has fired and its
    // check is still running.
    if (!automaticTimer_.isActive())
        return std::nullopt;
    return automaticTimer_.remainingTime();
}

void UpdateController::scheduleNextCheck()
{
    // Stopped before the setting is looked at, so that turning the checks off leaves none pending.
    automaticTimer_.stop();
    UserDefaults& defaults = UserDefaults::standard();
    if (!automaticChecksOn())
        return;
    // At most once an hour, whatever the stored interval says.
    const qint64 interval = qint64(std::max(3600.0, defaults.value(PreferenceKey::updateCheckInterval))) * 1000;
    // Stays zero when no check has been stored or has failed yet, so the very first one starts at
    // once. With an interval of 3600 seconds and a last check 20 minutes ago, 3600000 - 1200000
    // leaves 2400000 ms, or 40 minutes.
    qint64 wait = 0;
    const auto stored = defaults.value(PreferenceKey::lastUpdateCheckTime);
    QDateTime lastCheck = stored ? QDateTime::fromString(*stored, Qt::ISODate) : QDateTime();
    // The later of the last completed check and the last failure counts.
    if (lastFailure_.isValid() && !(lastCheck.isValid() && lastCheck > lastFailure_))
        lastCheck = lastFailure_;
    if (stored || lastFailure_.isValid()) {
        // A stored time that cannot be parsed counts as a full interval ago, so the check is due
        // now.
        const qint64 elapsed = lastCheck.isValid() ? lastCheck.msecsTo(QDateTime::currentDateTimeUtc()) : interval;
        // A last check in the future (a clock set back) waits one interval.
        wait = elapsed < 0 ? interval : std::max<qint64>(0, interval - elapsed);
    }
    // QTimer takes an int of milliseconds: a longer wait is cut and the next timeout schedules again.
    automaticTimer_.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

// Makes the window if there is none and puts it in the checking state in either case. Callers with
// a result change the texts and buttons afterwards.
void UpdateController::showWindow()
{
    if (!window_) {
        auto* window = new QDialog(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("SoftwareUpdateWindow"));
        window->setWindowTitle(tr("Software Update"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        closeWithKeys(window, false);
        auto* layout = new QVBoxLayout(window);
        message_ = new QLabel(window);
        message_->setObjectName(QStringLiteral("updateMessage"));
        message_->setWordWrap(true);
        progress_ = new QProgressBar(window);
        progress_->setRange(0, 0);
        auto* buttons = new QHBoxLayout;
        openPage_ = new QPushButton(tr("Open Release Page"), window);
        openPage_->setObjectName(QStringLiteral("openReleasePageButton"));
        install_ = new QPushButton(tr("Install…"), window);
        install_->setObjectName(QStringLiteral("installUpdateButton"));
        install_->setToolTip(tr("Opens the downloaded file with the system's package installer"));
        close_ = new QPushButton(window);
        close_->setObjectName(QStringLiteral("closeButton"));
        buttons->addStretch(1);
        buttons->addWidget(openPage_);
        buttons->addWidget(install_);
        buttons->addWidget(close_);
        layout->addWidget(message_);
        layout->addWidget(progress_);
        layout->addLayout(buttons);
        // The window is the context of this connection, so it ends when the window is deleted.
        connect(openPage_, &QPushButton::clicked, window, [this] {
            if (page_.scheme() == u"https" || page_.scheme() == u"http")
                QDesktopServices::openUrl(page_);
        });
        connect(install_, &QPushButton::clicked, window, [this] {
            if (!downloaded_.isEmpty())
                QDesktopServices::openUrl(QUrl::fromLocalFile(downloaded_));
        });
        // Closing the window while it checks or downloads stops that.
        connect(window, &QDialog::finished, this, [this] {
            // Both may report back from here; canceled results are dropped by their handlers, so
            // the window stays closed.
            checker_.cancel();
            downloader_.cancel();
        });
        // Rejecting the dialog emits finished, so this button stops the work just as closing the
        // window does.
        connect(close_, &QPushButton::clicked, window, &QDialog::reject);
        window->setMinimumWidth(380);
        window_ = window;
    }
    message_->setText(tr("Checking for updates…"));
    progress_->setRange(0, 0);
    progress_->show();
    openPage_->hide();
    install_->hide();
    close_->setText(tr("Cancel"));
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void UpdateController::show(const UpdateChecker::Result& result)
{
    showWindow();
    progress_->hide();
    close_->setText(tr("Close"));
    // Kept beyond this call for the page button and for downloadEnded.
    page_ = result.page;
    switch (result.kind) {
    case UpdateChecker::Result::Kind::newer:
        newerVersion_ = result.version;
        message_->setText(tr("Krel %1 is available. You have %2.").arg(result.version, currentVersion));
        openPage_->setVisible(page_.isValid());
        // The same condition starts the download in the finished handler; the two must agree, or
        // the window would announce a download that never begins.
        if (automaticDownloadsOn()) {
            message_->setText(message_->text() + u' ' + tr("Downloading it…"));
            // The bar still has the range 0 to 0 from showWindow and looks busy until the first
            // progress report.
            progress_->show();
            close_->setText(tr("Cancel"));
        }
        break;
    case UpdateChecker::Result::Kind::upToDate:
        message_->setText(tr("You're up to date! Krel %1 is the newest version.").arg(currentVersion));
        break;
    case UpdateChecker::Result::Kind::failed:
    case UpdateChecker::Result::Kind::canceled:
        message_->setText(result.error);
        break;
    }
}

} // namespace krel
