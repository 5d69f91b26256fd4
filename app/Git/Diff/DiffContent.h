#pragma once

#include "Git/Status/ChangedFile.h"

#include <memory>

namespace krel {

// What a diff pane is given: the loaded difference of one changed file, in the form that suits
// its kind; panes tell the kinds apart by class. Immutable and shared.
class DiffContent {
public:
    explicit DiffContent(ChangedFile changedFile) : changedFile_(std::move(changedFile)) {}
    virtual ~DiffContent() = default;

    const ChangedFile& changedFile() const { return changedFile_; }

private:
    ChangedFile changedFile_;
};

using DiffContentPtr = std::shared_ptr<const DiffContent>;

} // namespace krel
