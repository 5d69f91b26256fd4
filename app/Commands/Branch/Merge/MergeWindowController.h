#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/Reference.h"

#include <QPointer>

#include <memory>

class QComboBox;

namespace krel {
class GitPointView;

class RepositoryDocument;

// Merges a reference into a local branch, checking the branch out first when it is not the
// current one; says beforehand whether the merge will conflict.
class MergeWindowController : public BranchJobSheet {
    Q_OBJECT
public:
    MergeWindowController(RepositoryDocument* document, ReferencePtr source,
                          std::shared_ptr<const LocalBranch> destination, SubmodulesToUpdate submodulesToUpdate,
                          QWidget* parent = nullptr);

    // Read by the command from the ended sheet: 2 squash, 3 no commit.
    static constexpr const char* mergeOptionProperty = "mergeOption";

    QPointer<GitPointView> currentGitPointView;
    QPointer<GitPointView> anotherGitPointView;
    // Items by index: fast-forward if possible, no fast-forward, a separator, squash, no commit.
    QPointer<QComboBox> optionsPopUpButton;

    void submit() override;

signals:
    // The conflict prediction has been shown (or found nothing to tell).
    void predictionShown();

protected:
    void sheetDidAppear() override;

private:
    const QPointer<RepositoryDocument> document_;
    const ReferencePtr source_;
    const std::shared_ptr<const LocalBranch> destination_;
    const SubmodulesToUpdate submodulesToUpdate_;
};

} // namespace krel
