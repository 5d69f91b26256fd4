#include "Preferences/UpdateController.h"

#include "Preferences/AutomaticUpdateChecks.h"
#include "platform/Consts.h"
#include "platform/PackageInstall.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace krel {

UpdateController& UpdateController::shared()
{
    static auto* controller = new UpdateController(QCoreApplication::instance());
    return *controller;
}

UpdateController::UpdateController(QObject* parent)
    : QObject(parent), site(Consts::websiteUrl()), currentVersion(QCoreApplication::applicationVersion()),
      applicationDirectory(QCoreApplication::applicationDirPath())
{
    automaticTimer_.setSingleShot(true);
    connect(&automaticTimer_, &QTimer::timeout, this, [this] {
        if (!checker_.isChecking())
            checker_.check(UpdateChecker::feedUrl(channel(), site), currentVersion);
    });
    connect(&checker_, &UpdateChecker::finished, this, [this](const UpdateChecker::Result& result) {
        const bool answer = userAsked_ || result.kind == UpdateChecker::Result::Kind::newer;
        userAsked_ = false;
        // A failed check is not stored as the last one; the next waits an interval all the same,
        // so that an unreachable feed is not asked again at once.
        if (result.kind == UpdateChecker::Result::Kind::failed)
            lastFailure_ = QDateTime::currentDateTimeUtc();
        if (answer && result.kind != UpdateChecker::Result::Kind::canceled)
            show(result);
        scheduleNextCheck();
        emit checkFinished(result);
    });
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

int UpdateController::channel() const
{
    return updateChannel(UserDefaults::standard(), applicationDirectory);
}

std::optional<int> UpdateController::nextAutomaticCheckInMs() const
{
    if (!automaticTimer_.isActive())
        return std::nullopt;
    return automaticTimer_.remainingTime();
}

void UpdateController::scheduleNextCheck()
{
    automaticTimer_.stop();
    UserDefaults& defaults = UserDefaults::standard();
    if (!automaticChecksOn())
        return;
    // At most once an hour, whatever the stored interval says.
    const qint64 interval = qint64(std::max(3600.0, defaults.value(PreferenceKey::updateCheckInterval))) * 1000;
    qint64 wait = 0;
    const auto stored = defaults.value(PreferenceKey::lastUpdateCheckTime);
    QDateTime lastCheck = stored ? QDateTime::fromString(*stored, Qt::ISODate) : QDateTime();
    if (lastFailure_.isValid() && !(lastCheck.isValid() && lastCheck > lastFailure_))
        lastCheck = lastFailure_;
    if (stored || lastFailure_.isValid()) {
        const qint64 elapsed = lastCheck.isValid() ? lastCheck.msecsTo(QDateTime::currentDateTimeUtc()) : interval;
        // A last check in the future (a clock set back) waits one interval.
        wait = elapsed < 0 ? interval : std::max<qint64>(0, interval - elapsed);
    }
    // QTimer takes an int of milliseconds: a longer wait is cut and the next timeout schedules again.
    automaticTimer_.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
}

void UpdateController::showWindow()
{
    if (!window_) {
        auto* window = new QDialog(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("SoftwareUpdateWindow"));
        window->setWindowTitle(tr("Software Update"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        message_ = new QLabel(window);
        message_->setObjectName(QStringLiteral("updateMessage"));
        message_->setWordWrap(true);
        progress_ = new QProgressBar(window);
        progress_->setRange(0, 0);
        auto* buttons = new QHBoxLayout;
        openPage_ = new QPushButton(tr("Open Release Page"), window);
        openPage_->setObjectName(QStringLiteral("openReleasePageButton"));
        close_ = new QPushButton(window);
        close_->setObjectName(QStringLiteral("closeButton"));
        buttons->addStretch(1);
        buttons->addWidget(openPage_);
        buttons->addWidget(close_);
        layout->addWidget(message_);
        layout->addWidget(progress_);
        layout->addLayout(buttons);
        connect(openPage_, &QPushButton::clicked, window, [this] {
            if (page_.scheme() == u"https" || page_.scheme() == u"http")
                QDesktopServices::openUrl(page_);
        });
        // Closing the window while it checks cancels the check.
        connect(window, &QDialog::finished, this, [this] { checker_.cancel(); });
        connect(close_, &QPushButton::clicked, window, &QDialog::reject);
        window->setMinimumWidth(380);
        window_ = window;
    }
    message_->setText(tr("Checking for updates…"));
    progress_->show();
    openPage_->hide();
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
    page_ = result.page;
    switch (result.kind) {
    case UpdateChecker::Result::Kind::newer:
        message_->setText(tr("Krel %1 is available. You have %2.").arg(result.version, currentVersion));
        openPage_->setVisible(page_.isValid());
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
