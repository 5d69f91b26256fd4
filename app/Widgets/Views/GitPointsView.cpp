/*
 * Shows the list gitPoints as a one-column table without selection or focus. The model and the
 * delegate both point at that list instead of copying it, so after changing it reloadData must be
 * called, or the table goes on with the old row count. The delegate paints icon and title straight
 * from the list and takes only the row from the model.
 */
#include "Widgets/Views/GitPointsView.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace krel {

namespace {

class GitPointsModel : public QAbstractTableModel {
public:
    explicit GitPointsModel(const QList<AnyGitPoint>* points, QObject* parent)
        : QAbstractTableModel(parent)
        , points_(points)
    {
    }
    // Only the invisible root has rows; an item of a table has no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(points_->size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const AnyGitPoint& point = points_->at(index.row());
        // The delegate paints without these roles, but its inherited size hint still asks the
        // model for them.
        if (role == Qt::DisplayRole)
            return gitPointTitle(point).text;
        if (role == Qt::DecorationRole)
            return gitPointIcon(point);
        return {};
    }
    // Rows are enabled but not selectable: clicks never select.
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled; }
    // By now the list has already changed; the pair only makes the view forget its rows and read
    // the count again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<AnyGitPoint>* points_;
};

class GitPointDelegate : public QStyledItemDelegate {
public:
    GitPointDelegate(const QList<AnyGitPoint>* points, QObject* parent)
        : QStyledItemDelegate(parent)
        , points_(points)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const AnyGitPoint& point = points_->at(index.row());
        const QRect rect = option.rect.adjusted(4, 0, -4, 0);
        // Centres the icon in the row: in a row from 0 to 19 the centre is 9, so the icon covers 2
        // to 15.
        gitPointIcon(point).paint(painter, QRect(rect.left(), rect.center().y() - 7, 14, 14));
        // The view uses one painter for many cells, so the font set here and the pen set by
        // drawGitPointTitle must not leak into the next.
        painter->save();
        painter->setFont(option.font);
        drawGitPointTitle(*painter, rect.adjusted(20, 0, 0, 0), gitPointTitle(point), option.palette);
        painter->restore();
    }

private:
    const QList<AnyGitPoint>* points_;
};

} // namespace

GitPointsView::GitPointsView(QWidget* parent)
    : QWidget(parent)
    , tableView_(new QTableView(this))
{
    // The table view takes ownership of neither the model nor the delegate, so both get this
    // widget as their parent.
    tableView_->setModel(new GitPointsModel(&gitPoints, this));
    tableView_->setItemDelegate(new GitPointDelegate(&gitPoints, this));
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setShowGrid(false);
    tableView_->horizontalHeader()->hide();
    tableView_->horizontalHeader()->setStretchLastSection(true);
    tableView_->verticalHeader()->hide();
    tableView_->verticalHeader()->setDefaultSectionSize(20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView_);
}

void GitPointsView::reloadData()
{
    // The cast relies on the constructor having set a GitPointsModel; with another model there,
    // such as a proxy, it would be invalid.
    static_cast<GitPointsModel*>(tableView_->model())->reset();
}

} // namespace krel
