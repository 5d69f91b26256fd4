#pragma once

#include "Git/LocalBranch.h"

#include <QList>

#include <memory>

class QComboBox;

namespace krel {

// How the git-flow sheets list a repository's branches.
namespace gitflow {

// By name, letter case ignored and digit runs compared by value; equal names keep their order.
QList<std::shared_ptr<const LocalBranch>> sortedByName(QList<std::shared_ptr<const LocalBranch>> branches);

// Fills `popUp` with the branches; the one named `chosen` is selected, else the item at `fallback`
// (-1: none).
void fillBranchItems(QComboBox& popUp, const QList<std::shared_ptr<const LocalBranch>>& branches,
                     const QString& chosen, int fallback);

} // namespace gitflow
} // namespace krel
