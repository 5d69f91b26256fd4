#pragma once

#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/ChangedFilesDataSource.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

namespace krel {

// Shows one changed-file tree in an outline: layout, filter and the selection helpers that
// owners use to keep the selection across new lists.
class FileListViewController : public QObject {
    Q_OBJECT
public:
    explicit FileListViewController(QWidget* parentWidget);

    ChangedFileOutlineView* outlineView() const { return outlineView_; }
    ChangedFilesDataSource& dataSource() { return dataSource_; }

    ChangedFileOutlineView::LayoutMode layoutMode() const { return outlineView_->layoutMode(); }
    void setLayoutMode(ChangedFileOutlineView::LayoutMode mode);
    const QString& filterString() const { return filterString_; }
    void setFilterString(const QString& filter);

    // Items of the selected rows, in row order.
    std::vector<const FileListViewItem*> selectedItems() const;
    // What a context menu on `clicked` acts on: the selection when the clicked row is part of it
    // or no row was clicked, else only the clicked row.
    std::vector<const FileListViewItem*> clickedItems(const QModelIndex& clicked) const;
    // The row the open context menu was asked on; its actions find their rows through it.
    void setClickedRow(const QModelIndex& clicked) { clickedRow_ = clicked; }
    std::vector<const FileListViewItem*> clickedItems() const { return clickedItems(clickedRow_); }

    void reload(const std::vector<krel::ChangedFile>& restoringSelection);
    void selectFirstFile();
    void selectNextFile();
    void selectPreviousFile();
    void select(const QString& filePath);
    void restoreColumnWidths();

    bool isRowVisible(const FileListViewItem* item) const;

signals:
    // Ctrl+C; with Alt the full paths.
    void copyRequested(bool optionKeyPressed);
    void selectionChanged();
    void doubleClicked();
    // The user resized a column of the combined list.
    void columnResized();

private:
    void selectRow(const QModelIndex& index, bool scroll);
    void stepToFile(bool down);
    void selectLastItem();
    // The first conflicted file at or below `start`, else above it; invalid without one.
    QModelIndex nextConflictRow(const QModelIndex& start) const;
    const FileListViewItem* nearestItem(const FileListViewItem& level, const QStringList& components, int from,
                                        const QString& path) const;
    bool handleKey(QKeyEvent* event);

    QString filterString_;
    QPersistentModelIndex clickedRow_;
    ChangedFilesDataSource dataSource_;
    QPointer<ChangedFileOutlineView> outlineView_;
    bool applyingWidths_ = false;
};

} // namespace krel
