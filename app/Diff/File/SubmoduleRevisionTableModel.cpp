/*
 * Colours the id cells of the rows whose commit equals one of two stored ids, and leaves other
 * cells and roles to the base model.
 */
#include "Diff/File/SubmoduleRevisionTableModel.h"

#include "Appearance/Theme.h"

#include <QColor>

namespace krel {

void SubmoduleRevisionTableModel::setMarkedCommits(std::optional<Sha> src, std::optional<Sha> dst)
{
    src_ = std::move(src);
    dst_ = std::move(dst);
}

QVariant SubmoduleRevisionTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != ShaColumn || (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return RevisionTableModel::data(index, role);
    const auto& graph = source().visualGraph();
    // sha() is asked only for rows the graph has; others fall back to the base.
    if (!graph || index.row() >= graph->rowCount())
        return RevisionTableModel::data(index, role);
    const Sha& sha = graph->sha(index.row());
    const bool isSrc = src_ && sha == *src_, isDst = dst_ && sha == *dst_;
    if (!isSrc && !isDst)
        return RevisionTableModel::data(index, role);
    const Theme& theme = Theme::shared();
    if (role == Qt::ForegroundRole)
        return theme.secondaryLabelColor.color();
    // If both sides are the same commit, the old side's colour wins.
    return isSrc ? theme.diffDeletedColor.color() : theme.diffAddedColor.color();
}

} // namespace krel
