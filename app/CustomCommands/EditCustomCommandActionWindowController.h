#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Sheets/KrelSheetController.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

namespace krel {

// Edits one action of a custom command: its own action or a dialog button's. Save hands back a
// new action in `outAction`; Cancel leaves it empty and the given objects untouched.
class EditCustomCommandActionWindowController : public KrelSheetController {
    Q_OBJECT
public:
    enum Tag { processTag = 0, shTag = 1, urlTag = 2, cancelTag = 3 };

    EditCustomCommandActionWindowController(CustomCommandPtr customCommand, CustomCommandActionPtr action,
                                            bool showCancel, QWidget* parent = nullptr);

    CustomCommandActionPtr outAction;

    QComboBox* actionTypePopUpButton() const { return typePopUp_; }
    QLineEdit* pathTextField() const { return pathField_; }
    QLineEdit* parametersTextField() const { return parametersField_; }
    QCheckBox* showOutputCheckbox() const { return showOutput_; }
    QPlainTextEdit* shScriptTextView() const { return script_; }
    QLineEdit* urlTextField() const { return urlField_; }
    QTextEdit* descriptionTextView() const { return description_; }

    static QString sampleScript(CustomCommand::Target target);

    void submit() override;
    void actionTypeChanged(int tag);
    void validateScriptPath();

private:
    void showAction(const CustomCommandAction& action);
    CustomCommandActionPtr defaultAction(int tag) const;
    int selectedTag() const;
    void selectCustomCommandFile();

    CustomCommandPtr customCommand_;
    CustomCommandActionPtr initialAction_;
    QComboBox* typePopUp_;
    QWidget* pathContainer_;
    QLineEdit* pathField_;
    QWidget* parametersContainer_;
    QLineEdit* parametersField_;
    QWidget* showOutputContainer_;
    QCheckBox* showOutput_;
    QWidget* shContainer_;
    QPlainTextEdit* script_;
    QWidget* urlContainer_;
    QLineEdit* urlField_;
    QTextEdit* description_;
};

} // namespace krel
