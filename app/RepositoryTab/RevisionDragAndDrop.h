#pragma once

#include "RevisionList/RevisionTableView.h"

#include <Qt>

class QDropEvent;
class QMimeData;

namespace krel {

class RepositoryController;

// Drag and drop in a repository tab. A row of the revision table dropped on another row starts
// an interactive rebase that fixes the dragged commit up into it; dropped between rows, one
// that moves the commit there. A patch file dropped on the tab opens the apply-patch sheet, a
// folder opens as a repository. Everything goes through the tab's RevisionListActions; without
// them every drop is refused.
class RevisionDragAndDrop {
public:
    using DropPosition = RevisionTableView::DropPosition;

    explicit RevisionDragAndDrop(RepositoryController& controller) : controller_(controller) {}

    // What dragging `row` carries; none unless it is the one selected row, a commit's (not a
    // stash's), and its header is loaded.
    QMimeData* rowDragData(int row);
    bool validateDrop(int row);
    // Whether the drop was taken: it must come from a row that still holds the dragged commit.
    bool acceptDrop(const QMimeData* data, int row, DropPosition position);

    Qt::DropAction draggingEntered(const QDropEvent& event);
    bool performDrop(const QDropEvent& event);

private:
    RepositoryController& controller_;
};

} // namespace krel
