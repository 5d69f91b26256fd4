#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>
#include "Commands/Branch/BranchNameField.h"

#include <QSet>

#include <memory>
#include <optional>

class QCheckBox;

namespace krel {
class AutoCompleteTextField;

// Renames a local branch and, when its upstream has the same short name, that branch on the
// remote too; pinned references and the branch filter follow the new names.
class RenameLocalBranchWindowController : public BranchJobSheet {
    Q_OBJECT
public:
    RenameLocalBranchWindowController(GitModulePtr gitModule, RepositoryReferences repositoryReferences,
                                      std::shared_ptr<const LocalBranch> branch,
                                      std::optional<QString> newName = std::nullopt, QWidget* parent = nullptr);

    QPointer<AutoCompleteTextField> newBranchNameTextField;
    QPointer<QCheckBox> renameRemoteBranchCheckbox;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    void submit() override;

    // Puts `newReference` where `oldReference` stands in the pinned list and in the first entry of
    // the filter list equal to it.
    static void renameInSettings(RepositorySettings::Values& values, const QString& oldReference,
                                 const QString& newReference);

private:
    const GitModulePtr gitModule_;
    const RepositoryReferences repositoryReferences_;
    const std::shared_ptr<const LocalBranch> branch_;
    const std::optional<QString> newName_;
    std::shared_ptr<const RemoteBranch> remoteBranch_;
    QList<std::shared_ptr<const RemoteBranch>> remoteBranches_;
};

} // namespace krel
