/*
 * Declares the sheet that renames one stash; the base class drives it through the overridden
 * validation, refresh and submit.
 */
#pragma once

#include "Git/Repository/GitModule.h"
#include "Sheets/BranchJobSheet.h"
#include "GitValues/StashRevision.h"

#include <QPointer>

class QLineEdit;

namespace krel {

// Gives a stash entry a new message.
class RenameStashController : public BranchJobSheet {
    Q_OBJECT
public:
    RenameStashController(GitModulePtr gitModule, std::shared_ptr<const StashRevision> stash, QWidget* parent = nullptr);

    QPointer<QLineEdit> newStashNameTextField;

    bool isInputValid() const override;
    void refresh(bool keepInput) override;
    void submit() override;

protected:
    QWidget* refusableField() const override;

private:
    const GitModulePtr gitModule_;
    const std::shared_ptr<const StashRevision> stash_;
    // The message the field starts with and is compared against. It must stay declared after
    // stash_: members are initialised in declaration order, and its initialiser reads stash_.
    const QString editableName_;
};

} // namespace krel
