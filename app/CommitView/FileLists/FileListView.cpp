/*
 * Wraps the controller's outline in a plain widget and re-emits the controller's signals as its
 * own, so owners need to connect only here. New lists go through the data source and then, on
 * request, back through the controller to restore the selection. Key presses the outline leaves
 * unhandled arrive here and become diff and open requests.
 */
#include "CommitView/FileLists/FileListView.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace krel {

FileListView::FileListView(QWidget* parent)
    : QWidget(parent)
    , controller_(new FileListViewController(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller_->outlineView());
    connect(controller_, &FileListViewController::copyRequested, this, &FileListView::copyRequested);
    connect(controller_, &FileListViewController::selectionChanged, this, &FileListView::selectionChanged);
    connect(controller_, &FileListViewController::doubleClicked, this, &FileListView::doubleClicked);
    // Queued, so owners hear of it from the event loop once the header's own resize handling has
    // returned.
    connect(controller_, &FileListViewController::columnResized, this, &FileListView::columnResized,
            Qt::QueuedConnection);
    setFocusProxy(controller_->outlineView());
}

bool FileListView::hasSelection() const
{
    return controller_->outlineView()->selectionModel()->hasSelection();
}

void FileListView::update(std::vector<ChangedFile> files, bool restoreSelection, bool animated)
{
    std::vector<ChangedFile> selected;
    // Read before the update, which can destroy the selected items; the files are kept by value.
    if (restoreSelection)
        selected = FileListViewItem::changedFiles(controller_->selectedItems());
    controller_->dataSource().update(std::move(files), controller_->filterString(), animated);
    if (restoreSelection)
        controller_->reload(selected);
}

bool FileListView::event(QEvent* event)
{
    // Ctrl+O here opens the selected file; File › Open… would otherwise take the key first.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // keyPressEvent then turns into openRequested.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_O && key->modifiers() == Qt::ControlModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_D) {
            emit diffRequested();
            return;
        }
        if (event->key() == Qt::Key_O) {
            emit openRequested();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace krel
