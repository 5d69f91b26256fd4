#pragma once

#include "Git/Status/ChangedFile.h"

namespace krel {

class RevisionDetailsController;

// "Show in File Tree": the file in the file-tree tab of the revision details it was chosen in.
class RevealFileInFileTree {
public:
    void execute(RevisionDetailsController* details, const ChangedFile& file) const;
};

} // namespace krel
