#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

namespace krel {

class JobItem;
class JobQueue;
class UserDefaults;

// The jobs of one main window, newest first, with their state and a Cancel for running ones,
// and the selected job's output. Whoever shows it drives refresh() with a timer.
class ActivityManagerController : public QWidget {
    Q_OBJECT
public:
    // Tags of the view modes.
    enum Mode { all = 1, user = 2, background = 3 };
    static constexpr int refreshInterval = 200; // ms
    // The queues whose jobs are listed, asked again at each refresh: every tab of the window,
    // also one opened while the list shows.
    using JobQueues = std::function<std::vector<std::shared_ptr<JobQueue>>()>;

    ActivityManagerController(JobQueues jobQueues, UserDefaults& userDefaults, QWidget* parent = nullptr);
    ActivityManagerController(std::shared_ptr<JobQueue> jobQueue, UserDefaults& userDefaults,
                              QWidget* parent = nullptr);
    ~ActivityManagerController() override;

    // Shows a new controller in a popover below `anchor`, refreshed while it is open.
    static ActivityManagerController* present(QWidget* anchor, JobQueues jobQueues);

    void refresh(bool animated);
    int mode() const;
    void modeChanged();
    void cancelJob(int row);
    void selectRow(int row);

    QButtonGroup* viewModeSegmentedControl() const { return modes_; }
    QTableWidget* tableView() const { return table_; }
    QWidget* jobListFallbackView() const { return jobListFallback_; }
    QWidget* selectedJobFallbackView() const { return selectedJobFallback_; }
    QLabel* selectedJobNameLabel() const { return nameLabel_; }
    QLabel* selectedJobStatusTextField() const { return statusLabel_; }
    QLabel* selectedJobFinishTimeLabel() const { return finishTimeLabel_; }
    QPlainTextEdit* selectedJobOutputTextView() const { return outputView_; }
    const std::vector<std::shared_ptr<JobItem>>& jobs() const { return jobs_; }
    QTimer* refreshTimer() const { return refreshTimer_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void mergeJobLog();
    void insertRow(int row, const std::shared_ptr<JobItem>& item);
    void removeRow(int row);
    void updateSelection();
    void redrawDetail();
    void showOutput(const QString& output, bool sameJob);

    JobQueues jobQueues_;
    UserDefaults& userDefaults_;
    QButtonGroup* modes_;
    QTableWidget* table_;
    QWidget* jobListFallback_;
    QWidget* selectedJobFallback_;
    QWidget* detail_;
    QLabel* nameLabel_;
    QLabel* statusLabel_;
    QLabel* finishTimeLabel_;
    QPlainTextEdit* outputView_;
    QTimer* refreshTimer_ = nullptr;

    std::vector<std::shared_ptr<JobItem>> jobs_;
    // The job-log version of each queue at the last merge.
    std::vector<std::pair<const JobQueue*, uint32_t>> seenVersions_;
    bool selectedJobIsDirty_ = true;
    std::shared_ptr<JobItem> selectedJob_;
    QString selectedJobName_;
    QString selectedJobStatus_;
    std::optional<QDateTime> selectedJobFinishTime_;
    QString selectedJobOutput_;
    std::shared_ptr<JobItem> activeJob_;
    qsizetype shownOutputLength_ = 0; // of the monitor's output, which only grows
};

} // namespace krel
