#pragma once

#include "Git/Refs/LocalBranch.h"
#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"

#include <QPointer>

class QLineEdit;

namespace krel {

// Sets git-flow up with the chosen branch names and prefixes.
class GitflowInitController : public BranchJobSheet {
    Q_OBJECT
public:
    // `localBranches`: the repository's own, from which the production branch is proposed.
    GitflowInitController(GitModulePtr gitModule, const QList<std::shared_ptr<const LocalBranch>>& localBranches,
                          QWidget* parent = nullptr);

    QPointer<QLineEdit> productionBranchTextField;
    QPointer<QLineEdit> developmentBranchTextField;
    QPointer<QLineEdit> featurePrefixTextField;
    QPointer<QLineEdit> releasePrefixTextField;
    QPointer<QLineEdit> hotfixPrefixTextField;
    QPointer<QLineEdit> versionTagPrefixTextField;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    void submit() override;

protected:
    QWidget* refusableField() const override;

private:
    const GitModulePtr gitModule_;
};

} // namespace krel
