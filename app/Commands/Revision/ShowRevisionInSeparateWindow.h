#pragma once

#include "Git/Diff/RevisionDiffTarget.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {

class SheetHost;

// "Open in Separate Window": the details of a commit or a range in a new window beside the
// repository's; local changes and multi-commit selections get none.
namespace ShowRevisionInSeparateWindow {

void execute(SheetHost& host, std::shared_ptr<const RevisionDiffTarget> target,
             const std::optional<QString>& fileToSelect = std::nullopt);

} // namespace ShowRevisionInSeparateWindow

} // namespace krel
