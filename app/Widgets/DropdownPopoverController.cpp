/*
 * Offers a short list of titles and reports the one that is pressed. The owner fills items and
 * onSelect, then calls updateHeight, which copies the titles into the table and sizes it; changes
 * to items show up only after that call.
 */
#include "Widgets/DropdownPopoverController.h"

#include "Widgets/InputEventHandlerTableView.h"
#include "Widgets/ListTable.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int maxRowCount = 5;
constexpr int minWidth = 200;
constexpr int maxWidth = 500;
} // namespace

DropdownPopoverController::DropdownPopoverController(QWidget* parent)
    : QWidget(parent)
    , tableView_(new InputEventHandlerTableView(this))
{
    setUpListTable(tableView_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView_);
    tableView_->onMouseDown = [this](QMouseEvent*, int row) {
        // The table keeps the rows of its last fill, so the row is checked against the present
        // items.
        if (onSelect && row < items.size())
            onSelect(items.at(row));
    };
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
    // Estimates the width from the character count: 50 characters give 340, while 20 give 160,
    // raised to 200.
    tableView_->setFixedWidth(std::clamp(int(longest) * 6 + 40, minWidth, maxWidth));
}
