#pragma once

#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

class QMenu;
class QWidget;

namespace krel {

class RepositoryController;

// "Reset File To" → "State At Commit…" / "State Before Commit…": after the user confirms, files
// get their index and work-tree state at a commit (or before it: the revision ends with "~").
class ResetFileToStateAtRevision {
public:
    void addMenuItems(QMenu* menu, RepositoryController* controller, const Sha& sha, const ChangedFile& file) const;
    // The confirmation is shown on `window`, the tab's window when none is given.
    void execute(RepositoryController* controller, const std::vector<ChangedFile>& files, const QString& revision,
                 QWidget* window = nullptr) const;
};

} // namespace krel
