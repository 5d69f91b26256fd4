#pragma once

#include "Commands/Branch/CreateBranchWindowController.h"

namespace krel {

// Starts a lean branch: creates it at the main branch and switches to it, the local changes
// handled as the user chooses.
class LeanBranchingStartController : public CreateBranchWindowController {
    Q_OBJECT
public:
    LeanBranchingStartController(Inputs inputs, std::shared_ptr<const Branch> mainBranch, QWidget* parent = nullptr);

    // The name typed at the last lean start that failed in this run of the application.
    static std::optional<QString> lastFailedBranchName;

protected:
    std::optional<QString>& lastFailedName() const override { return lastFailedBranchName; }
};

} // namespace krel
