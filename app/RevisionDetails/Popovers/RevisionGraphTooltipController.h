#pragma once

#include "GitValues/Sha.h"
#include "RevisionDetails/Common/LatestLoad.h"
#include "RevisionList/RevisionsDataSource.h"
#include "Widgets/Views/MouseTrackingView.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace krel {
class RevisionTableModel;
class RevisionTableView;

class BusyIndicator;
class RepositoryController;

// The popover of a merge point in the graph: a small revision list of the merge (first, in bold,
// as the list's HEAD), the commits of both its sides and the first commit they share, every other
// merge collapsed. The history is walked in a background job, which closing the popover cancels.
class RevisionGraphTooltipController : public MouseTrackingView {
    Q_OBJECT
public:
    static constexpr int popoverWidth = 600;
    static constexpr int maximumVisibleRows = 10;

    RevisionGraphTooltipController(RepositoryController* repositoryController, const Sha& sha,
                                   QWidget* parent = nullptr);
    ~RevisionGraphTooltipController() override;

    const Sha& sha() const { return sha_; }
    RevisionTableView* tableView() const { return tableView_; }
    QLabel* textField() const { return textField_; }
    BusyIndicator* busyIndicator() const { return busyIndicator_; }
    RevisionsDataSource& revisionsDataSource() { return revisionsDataSource_; }
    bool isLoading() const { return load_.isRunning(); }
    // Rows shown at most ten at a time, 22 points each, and 10 more.
    int listHeight() const;
    void setMergeCollapsed(const Sha& merge, bool collapsed);

signals:
    // The rows or an error text are shown.
    void loaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showText(const QString& text);
    void updateHeight();

    QPointer<RepositoryController> repositoryController_;
    const Sha sha_;
    RevisionsDataSource revisionsDataSource_;
    std::shared_ptr<RepositoryData> data_;
    LatestLoad load_;
    BusyIndicator* busyIndicator_;
    QLabel* textField_;
    RevisionTableView* tableView_;
    RevisionTableModel* tableModel_;
};

} // namespace krel
