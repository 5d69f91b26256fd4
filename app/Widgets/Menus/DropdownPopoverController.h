#pragma once

#include <QVariant>
#include <QWidget>

namespace krel {

class InputEventHandlerTableView;

// The content of a popover listing a few titled items; a click on a row reports its item. The
// owner closes the popover.
class DropdownPopoverController : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        QVariant object;
        // A disabled item is listed greyed and reports nothing.
        bool enabled = true;
    };

    explicit DropdownPopoverController(QWidget* parent = nullptr);

    QList<Item> items;
    // Reloads the rows and sizes the list: five rows at most, width by the longest title.
    void updateHeight();

    InputEventHandlerTableView* tableView() const { return tableView_; }

signals:
    void itemSelected(const DropdownPopoverController::Item& item);

private:
    InputEventHandlerTableView* tableView_;
};

} // namespace krel
