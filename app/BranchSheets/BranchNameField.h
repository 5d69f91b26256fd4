#pragma once

#include "Git/LocalBranch.h"
#include "Git/RepositoryReferences.h"

#include <QSet>
#include <QString>

#include <memory>

class AutoCompleteTextField;
class QWidget;

namespace krel {

// The field a new branch name is typed in: formatted as typed, folders of the repository's
// branches completed.
AutoCompleteTextField* makeBranchNameField(QWidget* parent, const RepositoryReferences& references);

// The names of `branches` in lower case, so that each keystroke checks a clash at once.
QSet<QString> lowerCaseNames(const QList<std::shared_ptr<const LocalBranch>>& branches);

} // namespace krel
