#pragma once

#include "Sheets/KrelSheetController.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;

namespace krel {

// Asks for the push target the push sheet does not list: a branch name on the remote or a full
// reference such as a review reference: a name git or the remote's branches as last fetched
// (`remoteBranches`, full names) would refuse is told while it is typed, and git's own check has
// the last word before it is taken.
class AddCustomRefspecController : public KrelSheetController {
    Q_OBJECT
public:
    AddCustomRefspecController(QString remoteName, QString localBranchName, QStringList remoteBranches,
                               QWidget* parent = nullptr);

    QPointer<QLabel> remoteNameTextField;
    QPointer<QLineEdit> branchNameTextField;
    // The text as typed after a Submit git's rules allow; nothing after Cancel.
    std::optional<QString> outRefspec;

    bool isInputValid() const override;
    void submit() override;

private:
    void updateSubmitButton();

    const QString remoteName_;
    const QStringList remoteBranches_;
};

} // namespace krel
