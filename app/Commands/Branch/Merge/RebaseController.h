#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "GitValues/RevisionStorage.h"

#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QListWidget;

namespace krel {
class GitPointView;

class RepositoryDocument;

// Rebases a local branch onto a git point, optionally stashing local changes around it and
// moving the branches stacked on the rewritten commits along ("--update-refs").
class RebaseController : public BranchJobSheet {
    Q_OBJECT
public:
    // Only a local branch can be rebased: any other ends the sheet with an error once shown.
    RebaseController(RepositoryDocument* document, std::shared_ptr<const Branch> srcBranch,
                     std::shared_ptr<const GitPoint> rebaseOn, SubmodulesToUpdate submodulesToUpdate,
                     bool workingDirectoryIsDirty, QWidget* parent = nullptr);

    QPointer<GitPointView> currentGitPointView;
    QPointer<GitPointView> anotherGitPointView;
    QPointer<QCheckBox> stashAndReapplyCheckbox;
    QPointer<QCheckBox> updateRefsCheckbox;
    QPointer<QWidget> updateRefsCheckboxContainer;
    QPointer<QListWidget> tableView;

    static constexpr int maxTableViewHeight = 90;

    // The branches "--update-refs" would move: those not checked out that point at the source's
    // own commits or at the merge base, newest first, from the loaded commit list.
    static std::vector<std::shared_ptr<const LocalBranch>> updateRefsBranches(const RevisionStorage& storage,
                                                                              const RepositoryReferences& references,
                                                                              const Sha& source, const Sha& mergeBase);

    const std::vector<std::shared_ptr<const LocalBranch>>& localBranches() const { return localBranches_; }
    bool isInputValid() const override { return loaded_; }
    void submit() override;

signals:
    // The prediction and the branches to move along are shown.
    void loaded();

protected:
    void sheetDidAppear() override;

private:
    void updateBranchesTable();

    const QPointer<RepositoryDocument> document_;
    const std::shared_ptr<const Branch> srcBranch_;
    const std::shared_ptr<const LocalBranch> localSource_;
    const std::shared_ptr<const GitPoint> rebaseOn_;
    const SubmodulesToUpdate submodulesToUpdate_;
    const bool workingDirectoryIsDirty_;
    std::vector<std::shared_ptr<const LocalBranch>> localBranches_;
    bool loaded_ = false;
};

} // namespace krel
