#pragma once

#include "GitValues/Sha.h"
#include "RevisionList/RevisionTableModel.h"

#include <optional>

// The rows of a submodule's commits, with the old and the new recorded commit marked in the
// id column by the diff's deleted and added colours.
class SubmoduleRevisionTableModel : public RevisionTableModel {
    Q_OBJECT
public:
    using RevisionTableModel::RevisionTableModel;

    void setMarkedCommits(std::optional<Sha> src, std::optional<Sha> dst);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::optional<Sha> src_;
    std::optional<Sha> dst_;
};
