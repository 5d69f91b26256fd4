#pragma once

#include "Sheets/MergeParentSheet.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "GitValues/Revision.h"

#include <QPointer>

#include <vector>

class QCheckBox;

namespace krel {
class GitPointView;
class GitPointsView;

// Applies commits onto the current branch, oldest first; for one merge commit the user picks the
// mainline parent.
class CherryPickController : public MergeParentSheet {
    Q_OBJECT
public:
    // `revisions`: newest first, as the rows were selected.
    CherryPickController(GitModulePtr gitModule, std::vector<RevisionPtr> revisions, std::vector<Sha> firstRevisionParents,
                         SubmodulesToUpdate submodulesToUpdate, QWidget* parent = nullptr);

    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    QPointer<QCheckBox> commitChangesCheckbox;
    QPointer<QCheckBox> appendOriginShaCheckbox;

    void submit() override;

protected:
    // Which mainline several picks would start at is not known: only a single merge is offered one.
    bool offersParentChoice() const override { return revisions_.size() == 1 && isMergeRevision(); }

private:
    const std::vector<RevisionPtr> revisions_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
