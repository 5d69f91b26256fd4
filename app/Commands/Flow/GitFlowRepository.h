#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Git/Settings/GitFlowSettings.h"

#include <QList>

#include <functional>

#include <memory>
#include <optional>

class QComboBox;
class QObject;

namespace krel {

// What the git-flow sheets read of a repository: its git-flow settings and its branches.
namespace gitflow {

// From the main repository's configuration (a linked worktree shares it); none when git-flow is
// not set up, its keys are incomplete, or the file cannot be read (logged).
std::optional<GitFlowSettings> readSettings(const GitModule& gitModule);
// `readSettings` off the GUI thread; `deliver` gets them while `context` exists.
void loadSettings(QObject* context, GitModulePtr gitModule,
                  std::function<void(const std::optional<GitFlowSettings>&)> deliver);

// By name, letter case ignored and digit runs compared by value; equal names keep their order.
QList<std::shared_ptr<const LocalBranch>> sortedByName(QList<std::shared_ptr<const LocalBranch>> branches);

// Fills `popUp` with the branches; the one named `chosen` is selected, else the item at `fallback`
// (-1: none).
void fillBranchItems(QComboBox& popUp, const QList<std::shared_ptr<const LocalBranch>>& branches,
                     const QString& chosen, int fallback);

} // namespace gitflow
} // namespace krel
