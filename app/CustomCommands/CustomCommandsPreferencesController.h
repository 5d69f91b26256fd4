#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositoryData.h"
#include "Jobs/WorkerTasks.h"
#include "platform/DelayedAction.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QTextEdit;

namespace krel {
class CustomCommandManager;

class CustomCommandActionButton;
class CustomCommandUIControlsButton;

// Where the user creates, edits and removes custom commands: the global ones, or in local mode
// one repository's shared and local ones. Edits change the list at once; the files are written on
// a worker soon after typing pauses; hiding or destroying the pane, or quitting, waits for them.
class CustomCommandsPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit CustomCommandsPreferencesController(QWidget* parent = nullptr);
    ~CustomCommandsPreferencesController() override;

    static inline const QString preferencesIdentifier = QStringLiteral("customactions");
    static inline const QString preferencesTitle = QStringLiteral("Custom Commands");

    bool localMode = false;
    // The owner of the global commands; the application's when not set.
    CustomCommandManager* manager = nullptr;
    GitModulePtr gitModule;
    RepositoryDataPtr repositoryData;
    CustomCommands customCommands;
    CustomCommandPtr selectedCustomCommand;
    // Edits not yet handed to a worker for writing.
    bool saveRequired = false;

    void viewWillAppear();
    // Writes what is pending and waits until every write of the pane has reached its file.
    void waitUntilSaved();

    void addCustomCommand(CustomCommand::Target target);
    void removeSelectedItem();
    void selectRow(int row);
    void editCommandAction();
    void editUIActionButton(int number);
    void editUIControls();

    QTableWidget* tableView() const { return table_; }
    bool isShowingDetails() const;
    QLabel* detailsFallbackLabel() const { return fallbackLabel_; }
    QComboBox* targetPopUpButton() const { return targetPopUp_; }
    QComboBox* osPopUpButton() const { return osPopUp_; }
    QLineEdit* detailsNameTextField() const { return name_; }
    QRadioButton* sharedRadioButton() const { return sharedRadio_; }
    QRadioButton* localRadioButton() const { return localRadio_; }
    QRadioButton* commandTypeUIRadioButton() const { return uiRadio_; }
    QRadioButton* commandTypeActionRadioButton() const { return actionRadio_; }
    QWidget* locationContainer() const { return locationContainer_; }
    QLabel* locationLabel() const { return locationLabel_; }
    CustomCommandActionButton* actionButton() const { return actionButton_; }
    CustomCommandUIControlsButton* uiControlsButton() const { return controlsButton_; }
    QCheckBox* referenceTargetButton(CustomCommand::ReferenceTarget kind) const;
    QTextEdit* descriptionTextView() const { return description_; }

    // Sample commands the add menu creates.
    static CustomCommandPtr newCommand(CustomCommand::Target target);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct UIButtonRow {
        QWidget* container;
        QCheckBox* checkBox;
        QLineEdit* title;
        CustomCommandActionButton* action;
    };

    void buildDetails(QWidget* box);
    void scheduleSave();
    void startSave();
    void reloadTable();
    void fillRow(int row);
    void showSelection();
    void showFallback(const QString& text);
    void updateDescription(const CustomCommand& command);
    void updateLocation(bool shared);
    void updateReferenceTargets();
    void updateCommandType(const CustomCommandUIPtr& ui, const CustomCommandActionPtr& action);
    void updateUIButtonsEnabled();
    void applyDetails();
    void edited();
    void commandTypeChanged();
    int selectedRow() const;
    void editAction(CustomCommandActionButton* button, bool showCancel);

    QTableWidget* table_;
    QStackedWidget* details_;
    QLabel* fallbackLabel_;
    QTextEdit* description_;
    QWidget* locationContainer_;
    QRadioButton* localRadio_;
    QRadioButton* sharedRadio_;
    QLabel* sharedIcon_;
    QLabel* locationLabel_;
    QLabel* osLabel_;
    QComboBox* osPopUp_;
    QComboBox* targetPopUp_;
    QWidget* referenceContainer_;
    QFormLayout* form_;
    QCheckBox* referenceBoxes_[3];
    QLineEdit* name_;
    QRadioButton* uiRadio_;
    QRadioButton* actionRadio_;
    QWidget* actionContainer_;
    CustomCommandActionButton* actionButton_;
    QWidget* uiTitleContainer_;
    QLineEdit* uiTitle_;
    QWidget* uiDescriptionContainer_;
    QLineEdit* uiDescription_;
    QWidget* uiControlsContainer_;
    CustomCommandUIControlsButton* controlsButton_;
    UIButtonRow uiButtons_[2];
    bool showing_ = false;
    DelayedAction<void> saveSoon_;
    WorkerTasks writes_{true};
};

} // namespace krel
