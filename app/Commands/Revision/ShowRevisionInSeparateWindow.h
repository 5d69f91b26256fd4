#pragma once

#include "Git/Diff/RevisionDiffTarget.h"

#include <QString>

#include <memory>
#include <optional>

namespace krel {

class RepositoryController;

// "Open in Separate Window": the details of a commit or a range in a new window beside the
// repository's; local changes and multi-commit selections get none.
class ShowRevisionInSeparateWindow {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const RevisionDiffTarget> target,
                 const std::optional<QString>& fileToSelect = std::nullopt) const;
};

} // namespace krel
