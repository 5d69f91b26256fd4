#pragma once

#include "Preferences/UpdateController.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace krel {

// The Updates pane: automatic checks, how often they run, when the last one ran, and the
// channel (stable or development) whose feed they read; an install from the Debian package says
// that apt installs its updates.
class UpdatesPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesPreferencesController(UpdateController& updates = UpdateController::shared(),
                                          QWidget* parent = nullptr);

    static constexpr int hourly = 3600;
    static constexpr int daily = 86400;
    static constexpr int weekly = 604800;
    // The item an interval shows: up to an hour hourly, up to a day daily, up to a week weekly,
    // anything else daily.
    static int intervalClass(double seconds);

    QCheckBox* automaticallyCheckForUpdatesCheckBox() const { return automatic_; }
    QCheckBox* automaticallyDownloadUpdatesCheckBox() const { return download_; }
    QComboBox* updateIntervalPopUpButton() const { return interval_; }
    QComboBox* updateChannelPopUpButton() const { return channel_; }
    QLabel* lastUpdateCheckTextField() const { return lastCheck_; }
    // Only in an install from the Debian package.
    QLabel* packageNote() const { return packageNote_; }

private:
    void showLastCheck();

    QCheckBox* automatic_;
    QCheckBox* download_;
    QComboBox* interval_;
    QComboBox* channel_;
    QLabel* lastCheck_;
    QLabel* packageNote_ = nullptr;
};

} // namespace krel
