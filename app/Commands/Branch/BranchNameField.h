#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/NewNameCheck.h"
#include "Git/Repository/GitModule.h"
#include "Git/Refs/RepositoryReferences.h"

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

// Whether a new local branch may be called `typed`, its problem shown in the sheet's status row:
// it goes through the check of new reference names at `site`, a local branch of the same name in any
// case is a clash reported as `clashPrefix` + `typed`.
bool checkNewBranchName(KrelSheetController& sheet, const QString& typed, const ReferenceSite& site,
                        const QString& clashPrefix);

// Where a new local branch of the repository goes among `fullNames`, the references on disk;
// `renamed`, a branch's full name, is left out.
ReferenceSite localBranchSite(const GitModulePtr& gitModule, const QStringList& fullNames,
                              const QString& renamed = QString());

} // namespace krel
