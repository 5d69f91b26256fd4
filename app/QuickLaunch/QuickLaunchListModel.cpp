/*
 * Presents the provider's rows to a list view as a flat, read-only model. `reset` swaps rows and
 * query together, and the other methods read from the shared rows without changing them.
 */
#include "QuickLaunch/QuickLaunchListModel.h"

#include "Appearance/FileTypeIconService.h"

#include <QFileInfo>

namespace krel {

// `items` must not be null, since the other methods dereference it. Both members change between
// the begin and end calls, so the view never sees new rows with an old query.
void QuickLaunchListModel::reset(CommandProviderItems items, const QString& query)
{
    beginResetModel();
    items_ = std::move(items);
    query_ = query;
    endResetModel();
}

const CommandProviderItem* QuickLaunchListModel::item(int row) const
{
    // An invalid index has row -1 and gets null here, which `data` and `flags` turn into an empty
    // answer.
    return row >= 0 && size_t(row) < items_->size() ? &(*items_)[size_t(row)] : nullptr;
}

int QuickLaunchListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(items_->size());
}

QVariant QuickLaunchListModel::data(const QModelIndex& index, int role) const
{
    const CommandProviderItem* row = item(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->displayTitle();
    case secondaryTextRole:
        return row->secondaryTitle;
    case headerRole:
        return row->kind == CommandProviderItem::Kind::header;
    case queryRole:
        return query_;
    case Qt::DecorationRole:
        // Only the rows shown ask, so a long file list costs one lookup per extension seen.
        if (row->kind == CommandProviderItem::Kind::file)
            return FileTypeIconService::shared().icon(QFileInfo(row->secondaryTitle).suffix());
        return row->icon;
    default:
        return {};
    }
}

Qt::ItemFlags QuickLaunchListModel::flags(const QModelIndex& index) const
{
    const CommandProviderItem* row = item(index.row());
    // Rows that can't be selected, such as headers, are not enabled either.
    if (!row || !row->isSelectable())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace krel
