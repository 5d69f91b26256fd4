/*
 * Narrows the branch creation sheet of its base class to a single start point, the main branch,
 * with check-out forced on.
 */
#include "Commands/LeanBranching/LeanBranchingStartController.h"

#include <QLabel>
#include <QPushButton>

namespace krel {

std::optional<QString> LeanBranchingStartController::lastFailedBranchName;

// mainBranch must not be null. It is copied into the base, not moved, because its name is still
// read in the body.
LeanBranchingStartController::LeanBranchingStartController(Inputs inputs, std::shared_ptr<const Branch> mainBranch,
                                                           QWidget* parent)
    : CreateBranchWindowController(std::move(inputs), AnyGitPoint(std::shared_ptr<const GitPoint>(mainBranch)),
                                   mainBranch->sha(), parent)
{
    alwaysCheckOut();
    fillName();
    messageLabel->setText("Start Branch on '" + mainBranch->name() + "'");
    submitButton->setText(QStringLiteral("Create"));
}

} // namespace krel
