#pragma once

#include "Commands/FileHistoryMode.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace krel {

struct FileHistoryWindowInput {
    GitModulePtr gitModule;
    FileHistoryMode mode;
    std::optional<Sha> revisionToSelect;
    ReferencePtr targetReference; // the reference the window starts from; null for none
};

struct BlameWindowInput {
    GitModulePtr gitModule;
    ChangedFile file;
    std::optional<Sha> sha;       // none: the newest revision that touched the file
    ReferencePtr targetReference; // the reference whose history the window lists; null for HEAD
};

// The windows the commands open beside a tab's window, closing with it; they reveal what they show
// in that tab's list. The tab implements it, so that the commands need not include the windows'
// folders.
class CommandWindowHost {
public:
    virtual ~CommandWindowHost() = default;

    // Keeps `window` with the repository the tab shows now: it closes when the tab closes or moves
    // on to another repository, so that nothing it runs reaches the next one.
    virtual void addSubWindowController(QWidget* window) = 0;

    virtual void showFileHistory(const FileHistoryWindowInput& input) = 0;
    virtual void showBlame(const BlameWindowInput& input) = 0;
    virtual void showRevisionWindow(std::shared_ptr<const RevisionDiffTarget> target,
                                    const std::optional<QString>& fileToSelect) = 0;
};

} // namespace krel
