#pragma once

#include "Sheets/KrelSheetController.h"

#include <QPointer>

#include <optional>

class QLabel;
class QLineEdit;

namespace krel {

// Asks for the push target the push sheet does not list: a branch name on the remote or a full
// reference such as a review reference: a name git would refuse is told while it is typed, and
// git's own check has the last word before it is taken.
class AddCustomRefspecController : public KrelSheetController {
    Q_OBJECT
public:
    AddCustomRefspecController(QString remoteName, QString localBranchName, QWidget* parent = nullptr);

    QPointer<QLabel> remoteNameTextField;
    QPointer<QLineEdit> branchNameTextField;
    // The text as typed after a Submit git's rules allow; nothing after Cancel.
    std::optional<QString> outRefspec;

    bool isInputValid() const override;
    void submit() override;

private:
    void updateSubmitButton();
};

} // namespace krel
