#pragma once

#include "BranchSheets/BranchJobSheet.h"
#include "Git/Commands/Submodules/UpdateSubmodulesGitCommand.h"
#include "Git/Revision.h"

#include <QPointer>

#include <vector>

class GitPointView;
class QCheckBox;
class QComboBox;
class QLabel;

namespace krel {

// Reverts one commit on the current branch, as a commit or as staged changes; for a merge
// commit the user picks the mainline parent.
class RevertController : public BranchJobSheet {
    Q_OBJECT
public:
    RevertController(GitModulePtr gitModule, RevisionPtr revision, std::vector<Sha> revisionParents,
                     SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> commitChangesCheckbox;
    QPointer<QComboBox> parentPopUpButton;
    QPointer<QLabel> parentCommitLabel;

    bool isInputValid() const override;
    void submit() override;

signals:
    void parentsLoaded();

protected:
    void sheetDidAppear() override;

private:
    bool isMergeRevision() const { return revisionParents_.size() > 1; }

    const GitModulePtr gitModule_;
    const RevisionPtr revision_;
    const std::vector<Sha> revisionParents_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
