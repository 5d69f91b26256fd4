#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;

namespace krel {
class GitPointView;
class GitPointsView;

// Deletes tags locally and, when asked, first from every remote; the deleted tags leave the
// pinned references and the reference filter.
class RemoveTagController : public BranchJobSheet {
    Q_OBJECT
public:
    RemoveTagController(GitModulePtr gitModule, std::vector<std::shared_ptr<const Tag>> tags,
                        std::vector<std::shared_ptr<const Remote>> remotes, QWidget* parent = nullptr);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetTitle;
    QPointer<QLabel> sheetDescription;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    QPointer<QCheckBox> deleteRemoteCheckbox;
    // Shown while the remotes keep the tags: git's next fetch brings back a tag a remote still has.
    QPointer<QLabel> fetchNoteLabel;

    void submit() override;

    // The settings without the deleted tags: each leaves the pinned list, its first occurrence
    // leaves the filter.
    static void removeFromSettings(RepositorySettings::Values& values, const QStringList& fullReferences);

private:
    const GitModulePtr gitModule_;
    const std::vector<std::shared_ptr<const Tag>> tags_;
    const std::vector<std::shared_ptr<const Remote>> remotes_;
};

} // namespace krel
