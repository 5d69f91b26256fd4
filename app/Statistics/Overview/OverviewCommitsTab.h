#pragma once

#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QMenu;
class QTableView;

namespace krel {

class OverviewCommitsModel;
class RepositoryController;

// The overview's first tab: the commits that touched the selection in the period. A double click
// or "Reveal in Krel" shows the commit in the repository's revision list.
class OverviewCommitsTab : public QWidget {
    Q_OBJECT
public:
    explicit OverviewCommitsTab(krel::RepositoryController* repositoryController, QWidget* parent = nullptr);

    void setCommits(krel::GitModulePtr gitModule, const QString& filepath, std::vector<krel::Sha> shas);
    const QString& filepath() const { return filepath_; }
    OverviewCommitsModel* model() const { return model_; }
    QTableView* tableView() const { return table_; }
    // The context menu of a row (empty below the last row or once the repository tab is gone).
    void fillMenu(QMenu& menu, int row);
    void reveal(int row);

private:
    QPointer<krel::RepositoryController> repositoryController_;
    QString filepath_;
    OverviewCommitsModel* model_;
    QTableView* table_;
};

} // namespace krel
