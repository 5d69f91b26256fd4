#pragma once

#include "Toolbar/ToolbarHost.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QTimer;
class QToolButton;

namespace krel {
class ThinProgressIndicator;

class BusyIndicator;
class ClickableTextField;

// The centre of the main toolbar: the repository's name, branch and behind/ahead counts, or
// the job the window runs with its message, progress and Cancel. It follows a running job's
// progress every 0.2 s while the window is visible; otherwise it sleeps until the selected tab's
// jobs or data change, so an idle window never wakes.
class RepositoryStatusView : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshInterval = 200; // ms

    RepositoryStatusView(ToolbarHost& host, QWidget* parent = nullptr);

    void update();
    // The window selected another tab or the tab changed what it shows: follow that tab's jobs and data.
    void followSelectedTab();
    void setBusy(bool busy);
    void cancelActiveJob();
    // The window's jobs in a popover, refreshed while it is open.
    void showActivityManager();
    // Ticks only while the window shows on screen.
    bool isWindowVisible() const;

    ClickableTextField* titleLabel() const { return titleLabel_; }
    ClickableTextField* descriptionLabel() const { return descriptionLabel_; }
    QToolButton* cancelJobButton() const { return cancelJobButton_; }
    QToolButton* selectBranchButton() const { return selectBranchButton_; }
    QToolButton* filterButton() const { return filterButton_; }
    QToolButton* showActivityManagerButton() const { return showActivityManagerButton_; }
    QLabel* behindAheadLabel() const { return behindAheadLabel_; }
    QLabel* branchImage() const { return branchImage_; }
    BusyIndicator* busyIndicator() const { return busyIndicator_; }
    ThinProgressIndicator* progressBar() const { return progressBar_; }
    QTimer* refreshTimer() const { return refreshTimer_; }

signals:
    // A click on the job or repository text: the window's activity list is asked for.
    void activityManagerRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Tab = ToolbarHost::Tab;

    void refreshTimerTick();
    void showJob(const Tab& tab);
    void showRepository(RepositoryController& controller);
    void showWelcome();
    void resetProgress();
    void setDescription(const QString& text);
    void layoutChildren();

    ToolbarHost& host_;
    bool hovered_ = false;
    ClickableTextField* titleLabel_;
    ClickableTextField* descriptionLabel_;
    QToolButton* showActivityManagerButton_;
    QLabel* branchImage_;
    QToolButton* filterButton_;
    QToolButton* selectBranchButton_;
    QToolButton* cancelJobButton_;
    QLabel* behindAheadLabel_;
    BusyIndicator* busyIndicator_;
    ThinProgressIndicator* progressBar_;
    QTimer* refreshTimer_;
    std::vector<QMetaObject::Connection> tabConnections_;
    std::optional<double> shownProgress_;
};

} // namespace krel
