#pragma once

#include "Git/Commands/Revision/Files/ExternalDiffTarget.h"

namespace krel {

class SheetHost;

// "External Diff": the two versions of a changed file in the diff tool chosen in the
// preferences, written and started as the job "External diff".
namespace OpenExternalDiff {

void execute(SheetHost& host, const ExternalDiffTarget& target);

// An added or deleted file has one version only: there is nothing to compare.
bool hasTwoVersions(const ChangedFile& file);

} // namespace OpenExternalDiff

} // namespace krel
