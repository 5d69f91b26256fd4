/*
 * Builds the pane for the update settings and keeps it in step with the user defaults. The
 * constructor fills the controls from the stored values and the update controller, and only then
 * connects them, after which each change by the user is written straight to the defaults. Nothing
 * here starts a check. In the other direction only the time of the last check is followed while
 * the pane is open.
 */
#include "Preferences/UpdatesPreferencesController.h"

#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace krel {

UpdatesPreferencesController::UpdatesPreferencesController(UpdateController& updates, QWidget* parent) : QWidget(parent)
{
    UserDefaults& defaults = UserDefaults::standard();
    automatic_ = new QCheckBox(tr("Automatically check for updates"), this);
    automatic_->setObjectName(QStringLiteral("automaticallyCheckForUpdatesCheckBox"));
    download_ = new QCheckBox(tr("Automatically download updates"), this);
    download_->setObjectName(QStringLiteral("automaticallyDownloadUpdatesCheckBox"));
    interval_ = new QComboBox(this);
    interval_->setObjectName(QStringLiteral("updateIntervalPopUpButton"));
    interval_->addItem(tr("hourly"), hourly);
    interval_->addItem(tr("daily"), daily);
    interval_->addItem(tr("weekly"), weekly);
    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("updateChannelPopUpButton"));
    channel_->addItem(tr("Stable"), 1);
    channel_->addItem(tr("Development"), 2);
    lastCheck_ = new QLabel(this);
    lastCheck_->setObjectName(QStringLiteral("lastUpdateCheckTextField"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QString(), automatic_);
    form->addRow(QString(), download_);
    form->addRow(tr("Check:"), interval_);
    form->addRow(tr("Last check:"), lastCheck_);
    form->addRow(tr("Update channel:"), channel_);
    if (updates.installedByPackage()) {
        packageNote_ = new QLabel(tr("Krel was installed with its Debian package: apt installs its updates. "
                                     "A check here only tells of a newer version, and nothing is downloaded."),
                                  this);
        packageNote_->setObjectName(QStringLiteral("packageUpdatesNote"));
        packageNote_->setWordWrap(true);
        form->addRow(QString(), packageNote_);
    }
    layout->addLayout(form);
    layout->addStretch(1);
    setMinimumWidth(420);

    // The boxes are set before their toggled signals are connected, because toggled also fires for
    // changes made by code. Connected earlier, opening the pane would store the shown state, and
    // in a package install that would overwrite the user's download setting with false.
    automatic_->setChecked(updates.automaticChecksOn());
    download_->setChecked(updates.automaticDownloadsOn());
    download_->setEnabled(!updates.installedByPackage());
    if (updates.installedByPackage())
        download_->setToolTip(tr("apt installs the updates of this install"));
    // Only the shown item is rounded to one of the three intervals; the stored number stays as it
    // is until the user picks an item. A stored 7200 shows as daily and remains 7200.
    interval_->setCurrentIndex(interval_->findData(intervalClass(defaults.value(PreferenceKey::updateCheckInterval))));
    // Channel 1 is the first item; every other number shows as Development.
    channel_->setCurrentIndex(updates.channel() == 1 ? 0 : 1);
    showLastCheck();

    connect(automatic_, &QCheckBox::toggled, this,
            [](bool on) { UserDefaults::standard().set(PreferenceKey::automaticallyCheckForUpdates, on); });
    connect(download_, &QCheckBox::toggled, this,
            [](bool on) { UserDefaults::standard().set(PreferenceKey::automaticallyDownloadUpdates, on); });
    // activated fires only for a choice made by the user, so setting the index from code stores
    // nothing.
    connect(interval_, &QComboBox::activated, this, [this](int index) {
        UserDefaults::standard().set(PreferenceKey::updateCheckInterval, interval_->itemData(index).toDouble());
    });
    connect(channel_, &QComboBox::activated, this, [this](int index) {
        const int channel = channel_->itemData(index).toInt();
        UserDefaults::standard().set(PreferenceKey::applicationUpdateChannel, channel);
        logInfo(QStringLiteral("Application Update Channel Changed: ")
                + (channel == 1 ? QStringLiteral("stable") : QStringLiteral("develop")));
    });
    // A check that ends while the pane is open shows its time.
    connect(&defaults, &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == PreferenceKey::lastUpdateCheckTime.key)
            showLastCheck();
    });
}

// Rounds up to the next interval offered: 1800 gives hourly, 3601 gives daily and 90000 gives
// weekly. Negative numbers and those above 604800 fall through to daily. So do fractions between
// two ranges, such as 3600.5 and 86400.5, which no condition covers.
int UpdatesPreferencesController::intervalClass(double seconds)
{
    if (seconds >= 0 && seconds <= hourly)
        return hourly;
    if (seconds >= hourly + 1 && seconds <= daily)
        return daily;
    if (seconds >= daily + 1 && seconds <= weekly)
        return weekly;
    return daily;
}

void UpdatesPreferencesController::showLastCheck()
{
    // The time is kept as ISO text. A missing value and one that does not parse both leave the
    // date invalid and show as "never".
    const auto stored = UserDefaults::standard().value(PreferenceKey::lastUpdateCheckTime);
    const QDateTime last = stored ? QDateTime::fromString(*stored, Qt::ISODate) : QDateTime();
    lastCheck_->setText(last.isValid() ? QLocale().toString(last.toLocalTime(), QLocale::LongFormat) : tr("never"));
}

} // namespace krel
