/*
 * Sets up the tree view for changed files and fits it to the layout mode. Setting the mode only
 * stores it, so updateLayout() has to follow before indentation and header show it. Column widths
 * go through QSettings, and only while the mode is combined and the model has at least two
 * columns.
 */
#include "CommitView/FileLists/ChangedFileOutlineView.h"

#include "CommitView/FileLists/ChangedFileStatusDelegate.h"

#include <QHeaderView>
#include <QSettings>

namespace krel {

namespace {
// Where every combined list keeps its one set of column widths, across launches.
const QString combinedWidthsKey = QStringLiteral("FileListOutlineView_CombinedMode");
} // namespace

QString ChangedFileOutlineView::rawValue(LayoutMode mode)
{
    switch (mode) {
    case LayoutMode::list:
        return QStringLiteral("list");
    case LayoutMode::combinedList:
        return QStringLiteral("combinedList");
    case LayoutMode::tree:
        break;
    }
    return QStringLiteral("tree");
}

ChangedFileOutlineView::LayoutMode ChangedFileOutlineView::layoutModeFromSetting(const std::optional<QString>& raw)
{
    // An empty optional equals no string, so an absent setting falls through to the tree just as
    // an unknown one does.
    if (raw == QStringLiteral("list"))
        return LayoutMode::list;
    if (raw == QStringLiteral("combinedList"))
        return LayoutMode::combinedList;
    return LayoutMode::tree;
}

ChangedFileOutlineView::ChangedFileOutlineView(QWidget* parent)
    : InputEventHandlerTreeView(parent)
{
    setHeaderHidden(true);
    // Lets the view measure one row for all of them, which matters on long lists; every row must
    // then be equally high.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Drops land on the list as a whole, never between rows.
    setDragDropOverwriteMode(true);
    setIndentation(16);
    setItemDelegate(new ChangedFileStatusDelegate(this));
}

void ChangedFileOutlineView::updateLayout()
{
    const bool combined = layoutMode_ == LayoutMode::combinedList;
    setIndentation(layoutMode_ == LayoutMode::tree ? 16 : 0);
    setRootIsDecorated(layoutMode_ == LayoutMode::tree);
    setHeaderHidden(!combined);
    if (combined) {
        header()->setMinimumSectionSize(50);
        header()->setStretchLastSection(true);
    }
}

void ChangedFileOutlineView::saveColumnWidths()
{
    // Without a second column there is no pair of widths to keep, so the stored ones stay as they
    // are.
    if (layoutMode_ != LayoutMode::combinedList || !model() || model()->columnCount() < 2)
        return;
    QSettings().setValue(combinedWidthsKey, QVariantList{columnWidth(0), columnWidth(1)});
}

void ChangedFileOutlineView::restoreColumnWidths()
{
    if (layoutMode_ != LayoutMode::combinedList || !model() || model()->columnCount() < 2)
        return;
    const QVariantList widths = QSettings().value(combinedWidthsKey).toList();
    // Only the first width is applied: the last section stretches over what remains. With nothing
    // stored the list is empty and the current widths stay.
    if (widths.size() == 2 && widths[0].toInt() > 0)
        setColumnWidth(0, widths[0].toInt());
}

} // namespace krel
