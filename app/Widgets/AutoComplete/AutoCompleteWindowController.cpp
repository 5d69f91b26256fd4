/*
 * A tooltip-style window shows the suggestion strings as rows of a table. The field fills it,
 * moves its selection and reads the chosen suggestion back; a pressed row and the hiding of the
 * window are reported by signals. Row numbers are indexes into the stored suggestions, so the
 * table and that list have to be replaced together.
 */
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"

#include "Widgets/Views/InputEventHandlerTableView.h"
#include "Widgets/Views/ListTable.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace krel {

AutoCompleteWindowController::AutoCompleteWindowController(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , tableView_(new InputEventHandlerTableView(this))
{
    // Showing the list must not activate it, or the field would lose the keyboard in the middle of
    // typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setUpListTable(tableView_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tableView_);
    connect(tableView_, &InputEventHandlerTableView::rowPressed, this,
        [this](QMouseEvent*, int row) { emit rowClicked(row); });
}

void AutoCompleteWindowController::setSuggestions(AutoCompleteSuggestions suggestions)
{
    suggestions_ = std::move(suggestions);
    QStringList titles;
    for (const auto& suggestion : suggestions_.suggestions)
        titles.append(suggestion.string);
    setListTableTitles(tableView_, titles);
}

int AutoCompleteWindowController::selectedRow() const
{
    const QModelIndexList rows = tableView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<AutoCompleteSuggestion> AutoCompleteWindowController::selectedSuggestion() const
{
    const int row = selectedRow();
    // Also covers the -1 that selectedRow() answers when nothing is selected.
    if (row < 0 || row >= suggestions_.suggestions.size())
        return std::nullopt;
    return suggestions_.suggestions.at(row);
}

bool AutoCompleteWindowController::selectSuggestion(int row)
{
    if (row < 0 || row >= suggestions_.suggestions.size())
        return false;
    tableView_->selectRow(row);
    // The window is at most five rows high, so a row reached by the keys may be out of view.
    tableView_->scrollTo(tableView_->model()->index(row, 0));
    return true;
}

void AutoCompleteWindowController::resizeToFitSuggestions()
{
    // With rows of 20 pixels, three suggestions give a height of 62 and eight give 102, the same
    // as five.
    const int rowHeight = tableView_->verticalHeader()->defaultSectionSize();
    resize(width(), rowHeight * std::min<int>(int(suggestions_.suggestions.size()), 5) + 2);
}

void AutoCompleteWindowController::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Tied to the hide event rather than to close(), so the field hears of it whichever way the
    // window is hidden.
    emit hidden();
}

} // namespace krel
