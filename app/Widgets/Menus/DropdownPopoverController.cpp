/*
 * Lists titled items in a table and reports a pressed row through a signal. The model keeps its
 * own copy of the titles but reads the enabled flags from the controller's public `items`, so an
 * owner that changes `items` has to call updateHeight to reload the titles and resize the table.
 */
#include "Widgets/Menus/DropdownPopoverController.h"

#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Widgets/Views/ListTable.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStringListModel>
#include <QVBoxLayout>

namespace krel {

namespace {
constexpr int maxRowCount = 5;

class DropdownListModel : public QStringListModel {
public:
    DropdownListModel(const QList<DropdownPopoverController::Item>& items, QObject* parent)
        : QStringListModel(parent), items_(items)
    {
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = QStringListModel::flags(index);
        // Titles and `items` change separately, so a row may have no item yet; it counts as
        // enabled.
        const bool enabled = index.row() >= items_.size() || items_.at(index.row()).enabled;
        return enabled ? flags : flags & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }

private:
    // Refers to the controller's list instead of copying it, so a changed flag shows at the next
    // query.
    const QList<DropdownPopoverController::Item>& items_;
};

constexpr int minWidth = 200;
constexpr int maxWidth = 500;
} // namespace

DropdownPopoverController::DropdownPopoverController(QWidget* parent)
    : QWidget(parent)
    , tableView_(new InputEventHandlerTableView(this))
{
    setUpListTable(tableView_);
    // A view does not delete the model that setModel replaces.
    delete tableView_->model();
    tableView_->setModel(new DropdownListModel(items, tableView_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView_);
    connect(tableView_, &InputEventHandlerTableView::rowPressed, this, [this](QMouseEvent*, int row) {
        if (row < items.size() && items.at(row).enabled)
            emit itemSelected(items.at(row));
    });
}

void DropdownPopoverController::updateHeight()
{
    QStringList titles;
    qsizetype longest = 0;
    for (const Item& item : items) {
        titles.append(item.title);
        longest = std::max(longest, item.title.size());
    }
    setListTableTitles(tableView_, titles);
    const int rows = std::min<int>(int(items.size()), maxRowCount);
    tableView_->setFixedHeight(tableView_->verticalHeader()->defaultSectionSize() * rows + 7);
    // A longest title of 30 characters gives 30 * 6 + 40 = 220 pixels; one of 10 gives 100, raised
    // to 200.
    tableView_->setFixedWidth(std::clamp(int(longest) * 6 + 40, minWidth, maxWidth));
}

} // namespace krel
