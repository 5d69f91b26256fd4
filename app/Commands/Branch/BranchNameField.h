#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/NewNameCheck.h"
#include "Git/Repository/GitModule.h"
#include "Git/Refs/RepositoryReferences.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace krel {
class AutoCompleteTextField;

class KrelSheetController;

// The field a new branch name is typed in: formatted as typed, folders of the repository's
// branches completed.
AutoCompleteTextField* makeBranchNameField(QWidget* parent, const RepositoryReferences& references);

// Branch names, each keyed by its lower case: names that differ only in case clash, as git's
// reference files would on a file system that ignores case.
using BranchNames = QHash<QString, QString>;

// Whether a new local branch may be called `typed`, its problem shown in the sheet's status row:
// it goes through the check of new reference names at `site`, a local branch of the same name in any
// case (from `names`, absent while they are unknown) is a clash (branchNameClash).
bool checkNewBranchName(KrelSheetController& sheet, const QString& typed, const ReferenceSite& site,
                        const std::optional<BranchNames>& names, const QString& clashPrefix);

// What a clash of `typed` with one of `names` says, beginning with `clashPrefix` ("Branch "), and
// whether the two differ only in case; nothing without a clash.
std::optional<QString> branchNameClash(const QString& typed, const BranchNames& names, const QString& clashPrefix);

// Where a new local branch of the repository goes; `renamed`, a branch's full name, is left out.
ReferenceSite localBranchSite(const GitModulePtr& gitModule, const RepositoryReferences& references,
                              const QString& renamed = QString());

// The names of `branches`, so that each keystroke checks a clash at once.
BranchNames namesByLowerCase(const QList<std::shared_ptr<const LocalBranch>>& branches);

} // namespace krel
