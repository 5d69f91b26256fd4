#pragma once

#include "Widgets/Views/GitPointTitle.h"

#include <QList>
#include <QWidget>

class QTableView;
class QStandardItemModel;

namespace krel {

// A list of git points with their icons and titles that never selects a row.
class GitPointsView : public QWidget {
    Q_OBJECT
public:
    explicit GitPointsView(QWidget* parent = nullptr);

    QList<AnyGitPoint> gitPoints;
    // The owner calls it after changing gitPoints.
    void reloadData();

    QTableView* tableView() const { return tableView_; }

private:
    QTableView* tableView_;
};

} // namespace krel
