#pragma once

#include "InteractiveRebase/TodoList.h"

#include <QAbstractTableModel>

namespace krel {

// The rows of an interactive rebase's list for its table; rows are dragged as their commit ids
// under `mimeType` and dropped between rows.
class TodoTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { command, graph, description, avatar, author, sha, date, columnTotal };
    static inline const QString mimeType = QStringLiteral("application/x-krel-rebase-item");
    // The row's squash type, for the graph's painting.
    static constexpr int squashTypeRole = Qt::UserRole + 1;

    explicit TodoTableModel(TodoList& list, QObject* parent = nullptr);

    // After the list changed.
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    static QString commandTitle(InteractiveRebaseCommand command);
    // The branches that git moves to this commit once the rebase is done (its update-ref lines).
    static QStringList movedBranches(const TodoListItem& item);
    // The ids carried by a drag: parts of exactly 40 lowercase hexadecimal digits.
    static std::vector<Sha> draggedShas(const QMimeData* data);

signals:
    // Asked with the dragged ids and the row they go above; a receiver that takes the drop sets
    // the rows they now hold, left empty the drop is refused.
    void dropRequested(const std::vector<Sha>& shas, int row, std::optional<std::vector<int>>* rows);
    // Rows the last accepted drop placed.
    void rowsDropped(const std::vector<int>& rows);

private:
    TodoList& list_;
};

} // namespace krel
