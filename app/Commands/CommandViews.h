#pragma once

#include "Commands/FileHistoryMode.h"
#include "Git/Diff/RevisionDiffTarget.h"
#include "Git/Refs/Reference.h"
#include "Git/Repository/GitModule.h"
#include "Git/Status/ChangedFile.h"
#include "GitValues/Sha.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace krel {

class RepositoryController;

struct FileHistoryWindowInput {
    QPointer<RepositoryController> repositoryController;
    GitModulePtr gitModule;
    FileHistoryMode mode;
    std::optional<Sha> revisionToSelect;
    ReferencePtr targetReference; // the reference the window starts from; null for none
};

struct BlameWindowInput {
    QPointer<RepositoryController> repositoryController;
    GitModulePtr gitModule;
    ChangedFile file;
    std::optional<Sha> sha;       // none: the newest revision that touched the file
    ReferencePtr targetReference; // the reference whose history the window lists; null for HEAD
};

// Where the windows and panes the commands open plug in, so that the commands need not include
// the windows' folders. A command whose view is not there opens nothing.
struct CommandViews {
    // A window of its own; the command keeps it beside the repository's window.
    static inline std::function<QWidget*(const FileHistoryWindowInput&)> fileHistory;
    static inline std::function<QWidget*(const BlameWindowInput&)> blame;
    static inline std::function<QWidget*(RepositoryController*, std::shared_ptr<const RevisionDiffTarget>,
                                         std::optional<QString> fileToSelect)>
        revisionWindow;
    // The revision details pane: the file in its file-tree tab.
    static inline std::function<void(RepositoryController*, const QString& path)> showInFileTree;
};

} // namespace krel
