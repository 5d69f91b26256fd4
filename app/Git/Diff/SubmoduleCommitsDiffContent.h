#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Diff/SubmoduleDiffContent.h"

namespace krel {

// A change of the commit a submodule points to, as the submodule pane shows it: the two
// commits, the commits between them and the submodule's own state.
class SubmoduleCommitsDiffContent : public DiffContent {
public:
    SubmoduleCommitsDiffContent(ChangedFile changedFile, SubmoduleDiffContent details)
        : DiffContent(std::move(changedFile)), details_(std::move(details))
    {
    }

    const SubmoduleDiffContent& details() const { return details_; }

private:
    SubmoduleDiffContent details_;
};

} // namespace krel
