#pragma once

#include "ContextMenus/MenuContext.h"

#include "Git/Refs/Reference.h"

#include <QWidget>

#include <functional>

class QAction;
class QObject;
class QToolButton;

namespace krel {

// The row of pin, filter and hide toggles at the top of a reference submenu. It knows nothing of
// repositories: it shows the states it is given and reports clicks. Filter and hide exclude each
// other: switching one on switches the other off at once.
class ReferenceActionsMenuItemView : public QWidget {
    Q_OBJECT
public:
    using PinHandler = std::function<void(QToolButton* pin)>;
    using FilterHandler = std::function<void(QToolButton* filter, QToolButton* hide)>;

    ReferenceActionsMenuItemView(const QString& name, bool isPinned, bool isFiltered, bool isHidden,
                                 PinHandler pinActionHandler, FilterHandler filterActionHandler,
                                 FilterHandler hideActionHandler);

    QToolButton* pinButton() const { return pinButton_; }
    QToolButton* filterButton() const { return filterButton_; }
    QToolButton* hideButton() const { return hideButton_; }

private:
    QToolButton* pinButton_;
    QToolButton* filterButton_;
    QToolButton* hideButton_;
};

// The menu item that carries the row for `reference`, its states read from the loaded data; a
// plain empty item without data. Its buttons pin, filter and hide through the repository
// commands while the tab exists.
QAction* referenceActionsItem(const MenuContext& context, const ReferencePtr& reference, QObject* parent);

} // namespace krel
