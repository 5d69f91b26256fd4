#pragma once

#include "Sheets/MergeParentSheet.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "GitValues/Revision.h"

#include <QPointer>

#include <vector>

class QCheckBox;

namespace krel {
class GitPointView;

// Reverts one commit on the current branch, as a commit or as staged changes; for a merge
// commit the user picks the mainline parent.
class RevertController : public MergeParentSheet {
    Q_OBJECT
public:
    RevertController(GitModulePtr gitModule, RevisionPtr revision, std::vector<Sha> revisionParents,
                     SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<QCheckBox> commitChangesCheckbox;

    void submit() override;

protected:
    void parentRowShown() override;

private:
    const RevisionPtr revision_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
