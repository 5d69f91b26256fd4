/*
 * Declares the sheet that asks before deleting stashes; its widgets are public and held by
 * QPointer, which turns null when Qt destroys them.
 */
#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"
#include "GitValues/StashRevision.h"

#include <QPointer>

#include <vector>

class QLabel;

namespace krel {
class GitPointView;
class GitPointsView;

// Confirms and drops one or several stashes.
class RemoveStashController : public BranchJobSheet {
    Q_OBJECT
public:
    RemoveStashController(GitModulePtr gitModule, std::vector<std::shared_ptr<const StashRevision>> stashes,
                          QWidget* parent = nullptr);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetDescription;
    QPointer<QLabel> stashLabel;
    // Shown for a single stash; otherwise the list below is shown in its place.
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPoints;

    void submit() override;

private:
    const GitModulePtr gitModule_;
    // Constant, so the singular or plural wording chosen in the constructor still fits when submit
    // runs.
    const std::vector<std::shared_ptr<const StashRevision>> stashes_;
};

} // namespace krel
