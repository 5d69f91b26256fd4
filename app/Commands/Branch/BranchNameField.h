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
// case (from `names`) is a clash (branchNameClash).
bool checkNewBranchName(KrelSheetController& sheet, const QString& typed, const ReferenceSite& site,
                        const BranchNames& names, const QString& clashPrefix);

// What a clash of `typed` with one of `names` says, beginning with `clashPrefix` ("Branch "), and
// whether the two differ only in case; nothing without a clash.
std::optional<QString> branchNameClash(const QString& typed, const BranchNames& names, const QString& clashPrefix);

// Where a new local branch of the repository goes among `fullNames`, the references on disk;
// `renamed`, a branch's full name, is left out.
ReferenceSite localBranchSite(const GitModulePtr& gitModule, const QStringList& fullNames,
                              const QString& renamed = QString());

// The local branches' names among `fullNames`.
BranchNames branchNamesOf(const QStringList& fullNames);

} // namespace krel
