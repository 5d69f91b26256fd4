#include "InteractiveRebase/TodoTableModel.h"

#include "Appearance/Theme.h"
#include "Git/Text/DateText.h"

#include <QFont>
#include <QMimeData>
#include <QRegularExpression>

namespace krel {

TodoTableModel::TodoTableModel(TodoList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

void TodoTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

int TodoTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.size(); }

int TodoTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columnTotal); }

QString TodoTableModel::commandTitle(InteractiveRebaseCommand command)
{
    switch (command) {
    case InteractiveRebaseCommand::pick: return tr("Pick");
    case InteractiveRebaseCommand::reword: return tr("Reword");
    case InteractiveRebaseCommand::edit: return tr("Edit");
    case InteractiveRebaseCommand::squash: return tr("Squash");
    case InteractiveRebaseCommand::fixup: return tr("Fixup");
    case InteractiveRebaseCommand::drop: return tr("Drop");
    }
    return {};
}

QStringList TodoTableModel::movedBranches(const TodoListItem& item)
{
    QStringList branches;
    for (const QString& line : item.followingLines) {
        const QString reference = line.section(u' ', 1, 1);
        if (line.startsWith(u'u') && reference.startsWith(QLatin1String("refs/")))
            branches.append(reference.startsWith(QLatin1String("refs/heads/")) ? reference.mid(11) : reference);
    }
    return branches;
}

QVariant TodoTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= list_.size())
        return {};
    const TodoListItem& item = *list_.at(index.row());
    const bool dimmed = item.command == InteractiveRebaseCommand::squash ||
                        item.command == InteractiveRebaseCommand::fixup || item.command == InteractiveRebaseCommand::drop;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case command: return commandTitle(item.command);
        case description: {
            const QString& message = TodoList::effectiveMessage(item);
            const QStringList branches = movedBranches(item);
            const QString subject = message.left(message.indexOf(u'\n'));
            return branches.isEmpty() ? subject : subject + QStringLiteral("  \u2192 ") + branches.join(QStringLiteral(", "));
        }
        case author: return item.author.name;
        case sha: return item.sha.hexString().left(7);
        case date: return mediumDateShortTime(item.authorDate);
        default: return {};
        }
    case Qt::ToolTipRole:
        // git's own lines after the commit, which the list keeps as they are.
        if (index.column() == description && !item.followingLines.isEmpty())
            return item.followingLines.join(u'\n');
        return {};
    case Qt::ForegroundRole:
        return (dimmed ? Theme::shared().tableViewUnreachableTextColor : Theme::shared().tableViewTextColor).color();
    case Qt::FontRole:
        if (item.command == InteractiveRebaseCommand::drop) {
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        return {};
    case squashTypeRole: return int(item.squashType);
    default: return {};
    }
}

QVariant TodoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case command: return tr("Action");
    case description: return tr("Description");
    case author: return tr("Author");
    case sha: return tr("Commit");
    case date: return tr("Date");
    default: return {};
    }
}

Qt::ItemFlags TodoTableModel::flags(const QModelIndex& index) const
{
    // Rows take no drop onto themselves, so the view reads the upper half of a row as above it
    // and the lower half as below it, not only a thin edge.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == command)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList TodoTableModel::mimeTypes() const { return {mimeType}; }

QMimeData* TodoTableModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList shas;
    for (const int row : rows)
        shas.append(list_.at(row)->sha.hexString());
    auto* data = new QMimeData;
    data->setData(mimeType, shas.join(u' ').toLatin1());
    return data;
}

std::vector<Sha> TodoTableModel::draggedShas(const QMimeData* data)
{
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{40}$"));
    std::vector<Sha> shas;
    if (!data)
        return shas;
    for (const QString& part : QString::fromLatin1(data->data(mimeType)).split(u' '))
        if (id.match(part).hasMatch())
            if (const auto sha = Sha::fromString(part))
                shas.push_back(*sha);
    return shas;
}

bool TodoTableModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) const
{
    // Only between rows: a drop onto a row would mean nothing here.
    return data && data->hasFormat(mimeType) && row >= 0 && !parent.isValid();
}

bool TodoTableModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    std::optional<std::vector<int>> rows;
    emit dropRequested(draggedShas(data), row, &rows);
    if (!rows)
        return false;
    emit rowsDropped(*rows);
    // The rows are already in place: the view must not remove the dragged ones again.
    return false;
}

} // namespace krel
