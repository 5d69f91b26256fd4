#pragma once

#include "Git/Commands/Submodules/Submodules.h"
#include "Git/History/InteractiveRebaseAction.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/GitModule.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace krel {

class KrelSheetController;
class RepositoryController;

// What each command hands the sheet it opens. The sheet does the git work and reports through
// its result; the command then shows the sheet's error and refreshes.

struct InteractiveRebaseSheetInput {
    QPointer<RepositoryController> repositoryController;
    GitModulePtr gitModule;
    LocalBranchPtr sourceBranch; // checked out
    GitPointPtr destination;     // null: from the root
    InteractiveRebaseAction::Action initialAction;
    SubmodulesToUpdate submodulesToUpdate;
};
struct CloneSheetInput {
    std::optional<QString> url;
    std::optional<QString> folder;
};

template <class Input>
using SheetFactory = std::function<KrelSheetController*(const Input&)>;

// Where the sheets plug in: each sheet's feature sets its factory once at start-up, so that the
// commands need not include the sheets' folders. A command whose sheet is not set opens nothing.
struct CommandSheets {
    static inline SheetFactory<InteractiveRebaseSheetInput> interactiveRebase;
    static inline SheetFactory<CloneSheetInput> clone;
};

} // namespace krel
