#pragma once

#include "BranchSheets/BranchJobSheet.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Revision.h"

#include <QPointer>

#include <vector>

class GitPointView;
class GitPointsView;
class QCheckBox;
class QComboBox;
class QLabel;

namespace krel {

// Applies commits onto the current branch, oldest first; for one merge commit the user picks the
// mainline parent.
class CherryPickController : public BranchJobSheet {
    Q_OBJECT
public:
    // `revisions`: newest first, as the rows were selected.
    CherryPickController(GitModulePtr gitModule, std::vector<RevisionPtr> revisions, std::vector<Sha> firstRevisionParents,
                         SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    QPointer<QCheckBox> commitChangesCheckbox;
    QPointer<QCheckBox> appendOriginShaCheckbox;
    QPointer<QComboBox> parentPopUpButton;
    QPointer<QLabel> parentCommitLabel;

    bool isInputValid() const override;
    void submit() override;

signals:
    void parentsLoaded();

protected:
    void sheetDidAppear() override;

private:
    bool isMergeRevision() const { return firstRevisionParents_.size() > 1; }

    const GitModulePtr gitModule_;
    const std::vector<RevisionPtr> revisions_;
    const std::vector<Sha> firstRevisionParents_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
