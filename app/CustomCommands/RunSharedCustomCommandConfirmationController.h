#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Sheets/KrelSheetController.h"

class QCheckBox;
class QPlainTextEdit;

namespace krel {

// Asks before a command from a repository's shared file runs, showing what it will run; its
// box lets the user trust the repository's shared commands as they are now.
class RunSharedCustomCommandConfirmationController : public KrelSheetController {
    Q_OBJECT
public:
    RunSharedCustomCommandConfirmationController(QString repositoryName, const CustomCommand& command,
                                                 QWidget* parent = nullptr);

    bool trustThisRepository = false;
    QCheckBox* trustThisRepositoryCheckbox() const { return checkBox_; }
    QPlainTextEdit* commandTextView() const { return commandView_; }

    // The script, the program with its arguments, the URL, or the dialog's buttons.
    static QString commandDescription(const CustomCommand& command);

private:
    QCheckBox* checkBox_;
    QPlainTextEdit* commandView_;
};

} // namespace krel
