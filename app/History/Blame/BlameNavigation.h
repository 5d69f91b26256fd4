#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <vector>

namespace krel {

// One blamed version: the revision and the file as named there, with the name it had in the
// parent when this revision renamed it.
struct BlameArgs {
    Sha sha;
    ChangedFile file;

    // The file the revision's diff is asked for: renames are followed from the parent's name.
    ChangedFile diffedFile() const
    {
        return ChangedFile(file.oldPath(), file.path(), ChangedFile::Status::modified, ChangedFile::Status::none,
                           false);
    }
    // The file's name in the parent, whose blame the rows show.
    QString parentPath() const { return file.oldPath().value_or(file.path()); }
};

// The revisions visited in one blame window, for its back and forward buttons.
class BlameNavigation {
public:
    // The same revision as the current entry changes nothing; otherwise the forward side goes.
    void push(const BlameArgs& args);
    bool canGoBack() const { return currentIndex_ >= 1; }
    bool canGoForward() const { return currentIndex_ < int(items_.size()) - 1; }
    // The entry moved to; none when there is nowhere to go.
    const BlameArgs* goBack();
    const BlameArgs* goForward();
    const std::vector<BlameArgs>& items() const { return items_; }
    int currentIndex() const { return currentIndex_; }

private:
    std::vector<BlameArgs> items_;
    int currentIndex_ = -1;
};

} // namespace krel
