#include "CommitView/FileLists/FileListView.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

FileListView::FileListView(QWidget* parent)
    : QWidget(parent)
    , controller_(new FileListViewController(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_->outlineView());
    controller_->delegate = this;
    setFocusProxy(controller_->outlineView());
}

bool FileListView::hasSelection() const
{
    return controller_->outlineView()->selectionModel()->hasSelection();
}

void FileListView::update(std::vector<ChangedFile> files, bool restoreSelection, bool animated)
{
    std::vector<ChangedFile> selected;
    if (restoreSelection)
        selected = FileListViewItem::changedFiles(controller_->selectedItems());
    controller_->dataSource().update(std::move(files), controller_->filterString(), animated);
    if (restoreSelection)
        controller_->reload(selected);
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_D) {
            if (fileListViewDelegate)
                fileListViewDelegate->fileListViewDiffRequested(this);
            return;
        }
        if (event->key() == Qt::Key_O) {
            if (fileListViewDelegate)
                fileListViewDelegate->fileListViewOpenRequested(this);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void FileListView::fileListViewControllerCopyRequested(bool optionKeyPressed)
{
    if (fileListViewDelegate)
        fileListViewDelegate->fileListViewCopyRequested(this, optionKeyPressed);
}

void FileListView::fileListViewControllerSelectionDidChange()
{
    if (fileListViewDelegate)
        fileListViewDelegate->fileListViewSelectionDidChange(this);
}

void FileListView::fileListViewControllerDoubleClicked()
{
    if (fileListViewDelegate)
        fileListViewDelegate->fileListViewDoubleClicked(this);
}

void FileListView::fileListViewControllerColumnDidResize()
{
    // Reported after the resize that caused it has been handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fileListViewDelegate)
                fileListViewDelegate->fileListViewColumnDidResize(this);
        },
        Qt::QueuedConnection);
}

QMimeData* FileListView::fileListViewControllerWriteItems(const std::vector<const FileListViewItem*>& items)
{
    return fileListViewDelegate ? fileListViewDelegate->fileListViewWriteItems(this, items) : nullptr;
}

Qt::DropAction FileListView::fileListViewControllerValidateDrop(const QMimeData* data, FileListViewItem* item,
                                                                int childIndex)
{
    return fileListViewDelegate ? fileListViewDelegate->fileListViewValidateDrop(this, data, item, childIndex)
                                : Qt::MoveAction;
}

bool FileListView::fileListViewControllerAcceptDrop(const QMimeData* data, FileListViewItem* item, int childIndex)
{
    return fileListViewDelegate && fileListViewDelegate->fileListViewAcceptDrop(this, data, item, childIndex);
}
