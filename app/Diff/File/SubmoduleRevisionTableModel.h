#pragma once

#include "GitValues/Sha.h"
#include "RevisionList/RevisionTableModel.h"

#include <optional>

namespace krel {

// The rows of a submodule's commits, with the old and the new recorded commit marked in the
// id column by the diff's deleted and added colours.
class SubmoduleRevisionTableModel : public RevisionTableModel {
    Q_OBJECT
public:
    using RevisionTableModel::RevisionTableModel;

    void setMarkedCommits(std::optional<krel::Sha> src, std::optional<krel::Sha> dst);
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::optional<krel::Sha> src_;
    std::optional<krel::Sha> dst_;
};

} // namespace krel
