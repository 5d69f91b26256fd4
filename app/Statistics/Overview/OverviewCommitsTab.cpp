/*
 * Shows the selection's commits in a table and leads from a row to its commit in the repository
 * window. The model supplies the rows, the delegate paints them, and a double click or the context
 * menu ends in reveal or in a separate window. The selected path is kept beside the commits, since
 * both ways of opening a commit pass it on. The repository controller can go away before the tab
 * does, so it is checked at each use.
 */
#include "Statistics/Overview/OverviewCommitsTab.h"

#include "Avatars/AuthorAvatars.h"
#include "Commands/CommandSupport.h"
#include "Commands/Revision/ShowRevisionInSeparateWindow.h"
#include "RepositoryTab/RepositoryController.h"
#include "Statistics/Overview/OverviewCommitRowDelegate.h"
#include "Statistics/Overview/OverviewCommitsModel.h"
#include "History/Common/WindowSupport.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace krel {

OverviewCommitsTab::OverviewCommitsTab(krel::RepositoryController* repositoryController, QWidget* parent)
    : QWidget(parent), repositoryController_(repositoryController), model_(new OverviewCommitsModel(this)),
      table_(new QTableView(this))
{
    auto* avatars = new AuthorAvatars(this);
    // The rows are painted on the viewport, so that is the widget to update when an avatar
    // changes.
    connect(avatars, &AuthorAvatars::changed, table_->viewport(), qOverload<>(&QWidget::update));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setModel(model_);
    table_->setItemDelegate(new OverviewCommitRowDelegate(*model_, *avatars, table_));
    table_->horizontalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    // Leaves 3 pixels above and below the delegate's avatar of 16.
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { reveal(index.row()); });
    connect(table_, &QTableView::customContextMenuRequested, this, [this](const QPoint& point) {
        QMenu menu;
        // The point is in viewport coordinates, as rowAt expects. Below the last row rowAt gives
        // -1, for which fillMenu leaves the menu empty and nothing pops up.
        fillMenu(menu, table_->rowAt(point.y()));
        if (!menu.isEmpty())
            menu.exec(table_->viewport()->mapToGlobal(point));
    });
}

void OverviewCommitsTab::setCommits(GitModulePtr gitModule, const QString& filepath, std::vector<Sha> shas)
{
    filepath_ = filepath;
    model_->setCommits(std::move(gitModule), std::move(shas));
}

void OverviewCommitsTab::fillMenu(QMenu& menu, int row)
{
    menu.clear();
    if (!repositoryController_ || row < 0 || row >= model_->rowCount())
        return;
    // Copied, so that the action below keeps its commit even if setCommits replaces the list
    // first.
    const Sha sha = model_->shas()[size_t(row)];
    connect(menu.addAction(tr("Open in Separate Window")), &QAction::triggered, this, [this, sha] {
        // Checked again: the controller may have gone between filling the menu and choosing the
        // action.
        if (repositoryController_)
            krel::ShowRevisionInSeparateWindow::execute(
                CommandSupport::hostOf(repositoryController_), std::make_shared<RevisionDiffTarget::Revision>(sha),
                filepath_.isEmpty() ? std::nullopt : std::optional(filepath_));
    });
    connect(menu.addAction(tr("Reveal in Krel")), &QAction::triggered, this, [this, row] { reveal(row); });
    menu.addSeparator();
    // The subject is known once the row's header has been read.
    const RevisionHeader* header = model_->header(row);
    // An unread row passes an empty header with its sha; the last argument tells the two cases
    // apart.
    krel::addCopyRevisionItems(&menu, std::make_shared<const Revision>(sha, header ? *header : RevisionHeader()),
                               header != nullptr);
}

void OverviewCommitsTab::reveal(int row)
{
    // A controller without a window has nowhere to show the commit, so the call does nothing.
    if (!repositoryController_ || row < 0 || row >= model_->rowCount() || !repositoryController_->window())
        return;
    QWidget* window = repositoryController_->window();
    window->raise();
    window->activateWindow();
    // The revision list is brought up first, then the commit is selected in it.
    repositoryController_->showRevisionList();
    repositoryController_->selectRevision(model_->shas()[size_t(row)], filepath_, true);
}

} // namespace krel
