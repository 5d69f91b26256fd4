#pragma once

#include "Git/Repository/Submodule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/Revision.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace krel::git::log {

// Readers of the short log header ("%H%n%aN%n%aE%n%at%n%s") and of name-status lines. They log
// and give nothing for what they cannot read; callers decide what that means.

// Reads five entries from `position` on and advances it past each entry taken. The date of a
// commit whose time git left out (before 1970) is invalid: see completeLeftOutDates.
RevisionPtr parseRevisionHeader(const QStringList& entries, qsizetype& position);
std::optional<ChangedFile> readChangedFile(const QString& line, const std::vector<Submodule>& submodules);

} // namespace krel::git::log
