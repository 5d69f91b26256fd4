// The Delete key on the sidebar's rows: the delete item of the row's own menu, nothing else.

#include "ContextMenusTestSupport.h"

#include "Sidebar/Outline/SidebarModel.h"
#include "Sidebar/Outline/SidebarOutlineView.h"

#include <QContextMenuEvent>
#include <QTest>

#include <algorithm>

namespace krel::test {
namespace {

bool isDeleteTitle(const QString& title)
{
    return (title.startsWith("Delete ") || title.startsWith("Remove ")) && title.endsWith(u'…');
}

void collectRows(const QAbstractItemModel& model, const QModelIndex& parent, QModelIndexList& rows)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows << index;
        collectRows(model, index, rows);
    }
}

QString rowName(const QModelIndex& index)
{
    QStringList names;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        names.prepend(at.data().toString());
    return names.join(" > ");
}

// Selects the rows as the user does with the keys (the first is the current one) and gives the
// sidebar the keys.
void selectRows(SidebarOutlineView* view, const std::vector<QPersistentModelIndex>& selection)
{
    // The menu closed last had the window's keys.
    view->window()->activateWindow();
    ASSERT_TRUE(waitFor([view] { return QApplication::activeWindow() == view->window(); }));
    view->setFocus();
    view->selectionModel()->clearSelection();
    view->selectionModel()->setCurrentIndex(selection.front(), QItemSelectionModel::NoUpdate);
    for (const QPersistentModelIndex& row : selection)
        view->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->scrollTo(selection.front());
}

// What the delete item of the selection's menu starts, chosen with the pointer; nothing when the
// menu has none.
std::vector<MenuInvocation> deletedByMenu(SidebarOutlineView* view, std::vector<MenuInvocation>& invocations)
{
    const QPoint position = view->visualRect(view->currentIndex()).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, view->viewport()->mapToGlobal(position));
    QApplication::sendEvent(view->viewport(), &event);
    auto* menu = view->findChild<QMenu*>(QStringLiteral("SidebarContextMenu"));
    invocations.clear();
    if (!menu || !menu->isVisible())
        return {};
    QString deleteTitle;
    for (QAction* item : menu->actions())
        if (item->isVisible() && item->isEnabled() && isDeleteTitle(item->text()))
            deleteTitle = item->text();
    if (deleteTitle.isEmpty())
        menu->hide();
    else
        ContextMenusTest::choose(menu, {deleteTitle});
    return invocations;
}

} // namespace

TEST_F(ContextMenusTest, DeleteKeyOnEverySidebarRowRunsTheDeleteItemOfItsMenu)
{
    SidebarController* sidebar = openSidebar();
    ASSERT_TRUE(sidebar);
    SidebarOutlineView* view = sidebar->outlineView();
    view->expandAll();
    QModelIndexList rows;
    collectRows(*view->model(), {}, rows);
    ASSERT_GT(rows.size(), 20);
    std::vector<std::vector<QPersistentModelIndex>> selections;
    for (const QModelIndex& row : rows)
        selections.push_back({row});
    // Several rows at once: their menu deletes them together.
    for (const QString group : {"Tags", "Stashes"}) {
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const QModelIndex& row) { return rowName(row) == group; });
        ASSERT_NE(found, rows.end()) << group.toStdString();
        selections.push_back({found->model()->index(0, 0, *found), found->model()->index(1, 0, *found)});
    }

    int withDelete = 0;
    for (const auto& selection : selections) {
        QStringList names;
        for (const QPersistentModelIndex& row : selection)
            names << rowName(row);
        const std::string said = names.join(" + ").toStdString();
        selectRows(view, selection);
        const std::vector<MenuInvocation> expected = deletedByMenu(view, invocations);
        withDelete += expected.empty() ? 0 : 1;
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
            selectRows(view, selection);
            ASSERT_EQ(QApplication::focusWidget(), view) << said;
            invocations.clear();
            QTest::keyClick(view, key);
            EXPECT_EQ(invocations, expected) << said << (key == Qt::Key_Delete ? " Delete" : " Backspace");
        }
    }
    // Branches, remote branches, tags, remotes, stashes, the submodule and the linked worktree.
    EXPECT_GE(withDelete, 12);
}

} // namespace krel::test
