#pragma once

#include "Git/History/TodoListItem.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// The list an interactive rebase edits, newest commit first (the reverse of git's todo file),
// with the squash groups it forms and the two files it becomes: the todo text git reads and the
// archive of commit messages the editor helper answers git from.
class TodoList {
public:
    using Item = std::shared_ptr<TodoListItem>;

    TodoList() = default;
    // `oldestFirst`: in the order of git's todo file; `leadingLines`: git's lines before its first commit.
    explicit TodoList(std::vector<TodoListItem> oldestFirst, QStringList leadingLines = {});

    static const QString& effectiveMessage(const TodoListItem& item);
    static QChar letter(InteractiveRebaseCommand command);

    const std::vector<Item>& items() const { return items_; }
    int size() const { return int(items_.size()); }
    const Item& at(int row) const { return items_[size_t(row)]; }
    // -1 when no row holds the commit.
    int indexOf(const Sha& sha) const;

    // Recomputes squash types and group messages; a group with squash rows turns its target into
    // a reword carrying the combined message.
    void regroup();
    // Whether a row differs from the list as loaded in its command or its commit.
    bool hasChanges() const;
    // A squash or fixup row with no older row to fold into: git could not run the list.
    bool hasUnfoldedRows() const;

    // The moved rows' new indexes.
    std::vector<int> moveUp(const std::vector<int>& rows, int by);
    std::vector<int> moveDown(const std::vector<int>& rows, int by);
    // Puts `row` directly above `target` (so that it follows it in the todo file).
    void moveNextTo(int row, int target);
    // The rows holding `shas` go above `row` (past the end: to the end); nothing when the target
    // row is one of them or nothing would move.
    std::optional<std::vector<int>> dropAbove(const std::vector<Sha>& shas, int row);

    // One line per row in file order, "noop" for an empty list.
    QString todoText() const;
    // Commit id to the message git is to commit for it.
    QJsonObject messageArchive() const;

private:
    std::vector<int> moveTo(const std::vector<int>& rows, int by, bool down);
    std::vector<Item> takeRows(std::vector<int> rows, int& first);
    std::vector<int> insertAt(std::vector<Item> rows, int index);

    std::vector<Item> items_;
    std::vector<TodoListItem> initial_;
    QStringList leadingLines_;
};

} // namespace krel
