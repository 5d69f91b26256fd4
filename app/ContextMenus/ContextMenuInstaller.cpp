#include "ContextMenus/ContextMenuInstaller.h"

#include "ContextMenus/AddButtonMenu.h"
#include "Commands/MenuCommand.h"
#include "ContextMenus/RevisionMenus.h"
#include "ContextMenus/SidebarMenu.h"

#include "RepositoryTab/RepositoryController.h"
#include "RevisionList/RevisionTableView.h"
#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"
#include "Sidebar/SidebarController.h"
#include "Widgets/Menus/AlternateMenuItems.h"
#include "Widgets/Views/DeleteKey.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace krel {

namespace {

// A view's one context menu, known by its object name. The click that opened it is kept for
// the builder: the row under the pointer and where the pointer was.
class ViewContextMenu : public QObject {
public:
    using Fill = std::function<void(QMenu* menu, const QModelIndex& clicked, const QPoint& position)>;

    ViewContextMenu(QAbstractItemView* view, const QString& name, Fill fill)
        : QObject(view), view_(view), menu_(new QMenu(view)), fill_(std::move(fill))
    {
        menu_->setObjectName(name);
        enableAlternates(menu_);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
            clicked_ = view_->indexAt(position);
            position_ = position;
            menu_->popup(view_->viewport()->mapToGlobal(position));
        });
        connect(menu_, &QMenu::aboutToShow, this, [this] {
            emptyMenu(menu_);
            fill_(menu_, clicked_, position_);
            if (menu_->isEmpty())
                QMetaObject::invokeMethod(menu_, &QMenu::hide, Qt::QueuedConnection);
        });
        // Qt hides the menu before the chosen item runs: empty it only after that.
        connect(menu_, &QMenu::aboutToHide, this, [this] {
            QMetaObject::invokeMethod(
                menu_,
                [menu = menu_] {
                    if (!menu->isVisible())
                        emptyMenu(menu);
                },
                Qt::QueuedConnection);
        });
    }

private:
    QAbstractItemView* view_;
    QMenu* menu_;
    Fill fill_;
    QPersistentModelIndex clicked_;
    QPoint position_;
};

std::vector<int> treePosition(const QModelIndex& index)
{
    std::vector<int> position;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        position.insert(position.begin(), at.row());
    return position;
}

// The clicked row alone when it is not selected, else the selected rows, top to bottom.
QList<const SidebarItem*> chosenItems(const QAbstractItemView& view, const QModelIndex& clicked)
{
    QModelIndexList rows = view.selectionModel() ? view.selectionModel()->selectedRows() : QModelIndexList();
    if (clicked.isValid() && !rows.contains(clicked.siblingAtColumn(0)))
        rows = {clicked.siblingAtColumn(0)};
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return treePosition(a) < treePosition(b); });
    QList<const SidebarItem*> items;
    for (const QModelIndex& row : rows) {
        const SidebarItem* item = SidebarModel::itemAt(row);
        if (!item)
            return {};
        items << item;
    }
    return items;
}

} // namespace

void installContextMenus(RepositoryController* controller, SidebarController* sidebar)
{
    const QPointer<RepositoryController> tab(controller);
    if (sidebar) {
        SidebarOutlineView* outline = sidebar->outlineView();
        new ViewContextMenu(outline, QStringLiteral("SidebarContextMenu"),
                            [tab, outline](QMenu* menu, const QModelIndex& clicked, const QPoint&) {
                                SidebarMenu::fill(menu, tab, chosenItems(*outline, clicked));
                            });
        // The row the keys are on stands for the clicked one, as for the menu opened by keys.
        deleteKeyRunsMenuItem(outline, [tab, outline](QMenu* menu) {
            SidebarMenu::fill(menu, tab, chosenItems(*outline, outline->currentIndex()));
        });
        installAddButtonMenu(sidebar->addButton(), controller);
    }
    new ViewContextMenu(controller->tableView(), QStringLiteral("RevisionListContextMenu"),
                        [tab](QMenu* menu, const QModelIndex& clicked, const QPoint& position) {
                            RevisionMenus::fill(menu, tab, clicked.isValid() ? clicked.row() : -1, position);
                        });
}

} // namespace krel
