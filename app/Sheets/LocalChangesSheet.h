#pragma once

#include "Sheets/BranchJobSheet.h"
#include "Git/Commands/Branches/LocalChangesCheckout.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"

#include <QPointer>

class QVBoxLayout;

namespace krel {

class LocalChangesOptionsView;

// A sheet that moves HEAD and asks what becomes of uncommitted local changes: the choice, the
// remembered default and the job that stashes, checks out, retries once and gives the stash back.
class LocalChangesSheet : public BranchJobSheet {
    Q_OBJECT
public:
    struct Inputs {
        GitModulePtr gitModule;
        SubmodulesToUpdate submodulesToUpdate;
        bool workingDirectoryIsDirty = false;
        RepositoryReferences repositoryReferences = RepositoryReferences::empty();
    };

    LocalChangesSheet(Inputs inputs, QWidget* parent = nullptr);

    QPointer<LocalChangesOptionsView> localChangesOptionsView;

    void submit() override;
    // The name of what HEAD moves to, as submitted.
    virtual QString targetName() const = 0;

protected:
    // The column beside the application icon that the sheet fills, the options at its end.
    QVBoxLayout* column() const { return column_; }
    // Selects the remembered option; the group shows only for a dirty working directory.
    void setUpLocalChanges();

    // Whether Submit goes on; the sheet's own checks and remembered values.
    virtual bool prepareSubmit() { return true; }
    // The choice the job follows, from the options as they stand.
    virtual std::optional<LocalChangesChoice> effectiveChoice(const LocalChangesChoice& chosen) const { return chosen; }
    // The commit the work tree becomes: a forced checkout overwrites the untracked files it holds.
    virtual Sha targetCommit() const = 0;
    // What follows the target name in the autostash message.
    virtual QString targetSuffix() const { return QStringLiteral("' "); }
    virtual QString jobName() const = 0;
    virtual uint8_t jobFlags() const = 0;
    // The git steps and additions of this sheet.
    virtual void configure(LocalChangesCheckout& checkout, const Handle& handle) const = 0;

    const Inputs inputs_;

private:
    void startCheckout(const LocalChangesCheckout& checkout, const LocalChangesChoice& choice);

    QVBoxLayout* column_ = nullptr;
};

} // namespace krel
