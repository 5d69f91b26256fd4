#pragma once

#include "Git/Status/ChangedFile.h"
#include "support/TestRepo.h"

#include <vector>

namespace krel::test {

// The working copy's status records as the status query makes them: a conflict or an
// untracked or ignored file in one record, other entries split into index and
// working-directory parts. Ignored and all untracked files included.
std::vector<krel::ChangedFile> statusRecords(TestRepo& repo);

} // namespace krel::test
