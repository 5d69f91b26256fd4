#pragma once

#include "Git/Refs/GitPoint.h"

#include <QList>

#include <functional>

class QKeyEvent;

namespace krel {

class RepositoryController;

// What double clicks and keys on a tab's revision table do: open, check out, delete, copy, and
// walk merges. Commands go through the tab's RevisionListActions; without them only copying
// and walking work.
class RevisionListInput {
public:
    explicit RevisionListInput(RepositoryController& controller) : controller_(controller) {}

    // Row −1: not on a row.
    void handleDoubleClick(int row);
    // Whether the key was taken.
    bool handleKeyDown(QKeyEvent* event);

    void deleteSelection(const QList<int>& rows);
    void moveLeft(int row);
    void openSelection(const QList<int>& rows);
    void copySelection(bool withMessages);
    // Hands `then` the one selected commit, its header loaded, while the list has the keys; else
    // none at once. The new branch and tag keys start there, as the commit's own menu does.
    void withSelectedCommit(std::function<void(GitPointPtr)> then);

private:
    // The selected row the arrow keys act on: the current one, else the first selected.
    int selectedRow() const;

    RepositoryController& controller_;
};

} // namespace krel
