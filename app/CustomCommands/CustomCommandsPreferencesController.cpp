/*
 * Edits a list of custom commands, either the global ones or one repository's, with a table on the
 * left and a details form on the right. Selecting a row fills the form from that command. A change
 * in the form goes through edited(), where applyDetails() builds a new command from the widgets
 * and replaces the row's entry, and scheduleSave() then arranges a delayed write. The flag
 * showing_ is set while code fills the form, so that the resulting toggles are not taken for user
 * edits. Hiding the pane, destroying it or quitting the application flushes pending edits and
 * waits for the worker to finish writing.
 */
#include "CustomCommands/CustomCommandsPreferencesController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Appearance/Theme.h"
#include "CustomCommands/ConfirmRemoval.h"
#include "Sheets/Confirmation.h"
#include "CustomCommands/CustomCommandActionButton.h"
#include "CustomCommands/CustomCommandHelpTexts.h"
#include "CustomCommands/EditCustomCommandActionWindowController.h"
#include "CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "Git/CustomCommands/CustomCommandManager.h"
#include "Git/CustomCommands/CustomCommandVariables.h"
#include "Widgets/Views/DeleteKey.h"
#include "platform/Consts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

namespace {

using Target = CustomCommand::Target;
using ReferenceTarget = CustomCommand::ReferenceTarget;

// Position here is the index in the target popup, which viewWillAppear() fills in the same order.
// applyDetails() maps an index back through this table, and updateReferenceTargets() relies on
// Branch being index 1, so a reordering must touch all of these.
constexpr Target targetsByIndex[] = {Target::repository, Target::reference, Target::revision, Target::file,
                                     Target::submodule};
// The order in which ticked kinds are stored in a command. The check boxes are reached through
// int(kind), so the enum values must also match the order of referenceBoxes_: local, remote, tags.
constexpr ReferenceTarget referenceKinds[] = {ReferenceTarget::localBranch, ReferenceTarget::remoteBranch,
                                              ReferenceTarget::tag};
const QString noSelection = QStringLiteral("No Custom Command Selected");

// Inverse of targetsByIndex: Target::revision, for example, gives 2. A target missing from the
// table would give 5, one past the last popup item, so a new target needs an entry there.
int indexOf(Target target)
{
    return int(std::find(std::begin(targetsByIndex), std::end(targetsByIndex), target) - std::begin(targetsByIndex));
}

// The submodule case leaves the switch for the final return, so every path returns a title while
// the switch still names each target.
QString targetTitle(Target target)
{
    switch (target) {
    case Target::repository:
        return QStringLiteral("Repository");
    case Target::revision:
        return QStringLiteral("Commit");
    case Target::file:
        return QStringLiteral("Repository File");
    case Target::reference:
        return QStringLiteral("Branch");
    case Target::submodule:
        break;
    }
    return QStringLiteral("Submodule");
}

// An action takes precedence over a dialog, as it does in updateCommandType(). Without an action
// the dialog's title is used, and a command with neither gives an empty cell.
QString detailsText(const CustomCommand& command)
{
    if (command.action) {
        switch (command.action->kind) {
        case CustomCommandAction::Kind::process:
            return command.action->path;
        case CustomCommandAction::Kind::sh:
            return QStringLiteral("bash command");
        case CustomCommandAction::Kind::url:
            return command.action->urlText;
        case CustomCommandAction::Kind::cancel:
            return QString();
        }
    }
    return command.ui ? command.ui->title : QString();
}

// Used by commandTypeChanged() when a command is switched to the action type and has no action of
// its own to show.
CustomCommandActionPtr defaultAction()
{
    return CustomCommandAction::process(QStringLiteral("${git}"), QString(), true);
}

// The starting dialog for a command switched to the dialog type. Its two buttons match the
// defaults that updateCommandType() puts into rows for absent buttons, so change both together.
CustomCommandUIPtr defaultUI()
{
    auto ui = std::make_shared<CustomCommandUI>();
    ui->title = QStringLiteral("Execute custom command");
    ui->description = QStringLiteral("Are you sure you want to execute custom command?");
    ui->buttons = {{QStringLiteral("OK"), CustomCommandAction::url(Consts::websiteUrl().toString())},
                   {QStringLiteral("Cancel"), CustomCommandAction::cancel()}};
    return ui;
}

// Lays widgets out in a row inside a new container that becomes their parent, which is why callers
// may create them without one. The widget at stretchIndex takes the spare width: index 2 of
// {checkBox, title, action} widens the action button. With the default of -1, a trailing stretch
// keeps the widgets packed to the left.
QWidget* hbox(QWidget* parent, std::initializer_list<QWidget*> widgets, int stretchIndex = -1)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* widget : widgets) {
        widget->setParent(container);
        layout->addWidget(widget, i++ == stretchIndex ? 1 : 0);
    }
    if (stretchIndex < 0)
        layout->addStretch(1);
    return container;
}

} // namespace

// Each template sets an action and leaves ui empty, so a new command opens in the form as an
// action. Only the branch template sets referenceTargets, with tags left out.
CustomCommandPtr CustomCommandsPreferencesController::newCommand(Target target)
{
    auto command = std::make_shared<CustomCommand>();
    command->target = target;
    switch (target) {
    case Target::repository:
        command->name = QStringLiteral("Repository Custom Command");
        command->action = CustomCommandAction::sh(QStringLiteral("git status"), true);
        break;
    case Target::revision:
        command->name = QStringLiteral("Revision Custom Command");
        command->action = CustomCommandAction::sh(QStringLiteral("git show ${sha}"), true);
        break;
    case Target::reference:
        command->name = QStringLiteral("Branch Custom Command");
        command->action = CustomCommandAction::sh(QStringLiteral("git show ${ref}"), true);
        command->referenceTargets = std::vector{ReferenceTarget::localBranch, ReferenceTarget::remoteBranch};
        break;
    case Target::file:
        command->name = QStringLiteral("File Custom Command");
        command->action = CustomCommandAction::sh(QStringLiteral("git log --oneline -- \"${file}\""), true);
        break;
    case Target::submodule:
        command->name = QStringLiteral("Submodule Custom Command");
        command->action = CustomCommandAction::sh(QStringLiteral("git submodule update --remote -- ${submodule}"), true);
        break;
    }
    return command;
}

// Long enough to take a word typed at any speed in one write.
constexpr double saveDelaySeconds = 0.3;

// Builds the widgets only; the popups and the table stay empty until viewWillAppear() runs, when
// the pane is first shown.
CustomCommandsPreferencesController::CustomCommandsPreferencesController(QWidget* parent)
    : QWidget(parent), saveSoon_(saveDelaySeconds, [this] { startSave(); })
{
    // The process ends without unwinding: what waits for a write is written first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CustomCommandsPreferencesController::waitUntilSaved);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    table_ = new QTableWidget(0, 3, this);
    table_->setAccessibleName(tr("Custom Commands"));
    table_->setHorizontalHeaderLabels({tr("Name"), tr("Target"), tr("Details")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(table_, 1);
    auto* addButton = new QToolButton(this);
    addButton->setText(QStringLiteral("+"));
    accessibility::nameSignButton(addButton, tr("Add Custom Command"));
    addButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(addButton);
    const std::pair<QString, Target> adds[] = {{tr("Repository Command"), Target::repository},
                                               {tr("Commit Command"), Target::revision},
                                               {tr("Branch Command"), Target::reference},
                                               {tr("File Command"), Target::file},
                                               {tr("Submodule Command"), Target::submodule}};
    // The init-capture copies the target into the lambda, because adds is a local array that is
    // gone by the time a menu item is chosen.
    for (const auto& [title, target] : adds)
        menu->addAction(title, this, [this, target = target] { addCustomCommand(target); });
    addButton->setMenu(menu);
    auto* removeButton = new QToolButton(this);
    removeButton->setText(QStringLiteral("−"));
    accessibility::nameSignButton(removeButton, tr("Remove Custom Command"));
    connect(removeButton, &QToolButton::clicked, this, [this] { removeSelectedItem(); });
    deleteKeyPressesButton(table_, removeButton);
    left->addWidget(hbox(this, {addButton, removeButton}));
    layout->addLayout(left, 2);

    details_ = new QStackedWidget(this);
    fallbackLabel_ = new QLabel(noSelection, details_);
    fallbackLabel_->setAlignment(Qt::AlignCenter);
    fallbackLabel_->setWordWrap(true);
    // Page 0 is the fallback text and the box added below is page 1. showFallback(),
    // showSelection() and isShowingDetails() use these numbers, so the order of the two addWidget
    // calls matters.
    details_->addWidget(fallbackLabel_);
    auto* box = new QWidget(details_);
    buildDetails(box);
    details_->addWidget(box);
    layout->addWidget(details_, 3);
    // Connected after buildDetails(), since showSelection() touches nearly every widget created
    // there.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showSelection(); });
}

// Creates the form and wires its signals. Text fields and popups use textEdited and activated,
// which Qt emits for user input but not for setText or setCurrentIndex. Check boxes and radio
// buttons use toggled, which setChecked emits too, so their handlers must test showing_ before
// they store anything.
void CustomCommandsPreferencesController::buildDetails(QWidget* box)
{
    auto* column = new QVBoxLayout(box);
    localRadio_ = new QRadioButton(tr("Local"));
    sharedRadio_ = new QRadioButton(tr("Shared"));
    auto* locationGroup = new QButtonGroup(box);
    locationGroup->addButton(localRadio_);
    locationGroup->addButton(sharedRadio_);
    sharedIcon_ = new QLabel;
    sharedIcon_->setPixmap(Theme::image(Theme::shared().resourceCustomCommands).pixmap(16, 16));
    locationLabel_ = new QLabel;
    osLabel_ = new QLabel(tr("OS:"));
    osPopUp_ = new QComboBox;
    osLabel_->setBuddy(osPopUp_);
    locationContainer_ = hbox(box, {localRadio_, sharedRadio_, sharedIcon_, locationLabel_, osLabel_, osPopUp_});
    column->addWidget(locationContainer_);

    // Kept in a member because updateCommandType() needs the layout to find the label that belongs
    // to a row.
    auto* form = form_ = new QFormLayout;
    targetPopUp_ = new QComboBox(box);
    form->addRow(tr("Target:"), targetPopUp_);
    referenceBoxes_[0] = new QCheckBox(tr("Local branches"));
    referenceBoxes_[1] = new QCheckBox(tr("Remote branches"));
    referenceBoxes_[2] = new QCheckBox(tr("Tags"));
    referenceContainer_ = hbox(box, {referenceBoxes_[0], referenceBoxes_[1], referenceBoxes_[2]});
    form->addRow(QString(), referenceContainer_);
    name_ = new QLineEdit(box);
    form->addRow(tr("Name:"), name_);
    uiRadio_ = new QRadioButton(tr("Dialog"));
    actionRadio_ = new QRadioButton(tr("Action"));
    auto* typeGroup = new QButtonGroup(box);
    typeGroup->addButton(uiRadio_);
    typeGroup->addButton(actionRadio_);
    form->addRow(tr("Type:"), hbox(box, {actionRadio_, uiRadio_}));
    actionButton_ = new CustomCommandActionButton;
    actionContainer_ = hbox(box, {actionButton_}, 0);
    form->addRow(QString(), actionContainer_);
    uiTitle_ = new QLineEdit;
    uiTitleContainer_ = hbox(box, {uiTitle_}, 0);
    form->addRow(tr("Title:"), uiTitleContainer_);
    uiDescription_ = new QLineEdit;
    uiDescriptionContainer_ = hbox(box, {uiDescription_}, 0);
    form->addRow(tr("Description:"), uiDescriptionContainer_);
    controlsButton_ = new CustomCommandUIControlsButton;
    uiControlsContainer_ = hbox(box, {controlsButton_}, 0);
    form->addRow(tr("Controls:"), uiControlsContainer_);
    // Row n holds button n of the dialog. The label and editUIActionButton() count from 1, hence n
    // + 1 in both places.
    for (int n = 0; n < 2; ++n) {
        UIButtonRow& row = uiButtons_[n];
        row.checkBox = new QCheckBox;
        row.title = new QLineEdit;
        row.title->setMaximumWidth(120);
        row.action = new CustomCommandActionButton;
        row.container = hbox(box, {row.checkBox, row.title, row.action}, 2);
        form->addRow(tr("Button %1:").arg(n + 1), row.container);
        // The enabled state follows the box even while a selection is being shown; only the
        // storing of the edit is held back then.
        connect(row.checkBox, &QCheckBox::toggled, this, [this] {
            updateUIButtonsEnabled();
            if (!showing_)
                edited();
        });
        connect(row.title, &QLineEdit::textEdited, this, [this] { edited(); });
        connect(row.action, &QPushButton::clicked, this, [this, n] { editUIActionButton(n + 1); });
    }
    column->addLayout(form);
    description_ = CustomCommandHelpTexts::makeView(box);
    column->addWidget(description_, 1);

    for (QLineEdit* field : {name_, uiTitle_, uiDescription_})
        connect(field, &QLineEdit::textEdited, this, [this] { edited(); });
    // Toggled, not clicked, as the radio buttons below.
    for (QCheckBox* kind : referenceBoxes_)
        connect(kind, &QCheckBox::toggled, this, [this] {
            if (!showing_)
                edited();
        });
    connect(osPopUp_, &QComboBox::activated, this, [this] { edited(); });
    // Toggled, not clicked: a screen reader toggles a radio button without a click. Only the
    // button turned on acts, and not while a selection is being shown.
    for (QRadioButton* location : {localRadio_, sharedRadio_}) {
        // Switching within the exclusive group toggles both buttons, one off and one on; returning
        // early when on is false makes one switch count as one edit. Global commands have no
        // location to choose, hence the localMode test.
        connect(location, &QRadioButton::toggled, this, [this](bool on) {
            if (!on || showing_ || !localMode)
                return;
            updateLocation(sharedRadio_->isChecked());
            edited();
        });
    }
    for (QRadioButton* type : {uiRadio_, actionRadio_})
        connect(type, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !showing_)
                commandTypeChanged();
        });
    // edited() comes first: it stores the new target in a new command and makes that the selected
    // one. The lines after it then refresh the help text, branch kinds and type from that new
    // command, not from the one it replaced.
    connect(targetPopUp_, &QComboBox::activated, this, [this] {
        edited();
        if (!selectedCustomCommand)
            return;
        updateDescription(*selectedCustomCommand);
        updateReferenceTargets();
        name_->setText(selectedCustomCommand->name);
        updateCommandType(selectedCustomCommand->ui, selectedCustomCommand->action);
    });
    connect(actionButton_, &QPushButton::clicked, this, [this] { editCommandAction(); });
    connect(controlsButton_, &QPushButton::clicked, this, [this] { editUIControls(); });
}

// Depends on the enum values being the indices of referenceBoxes_, from 0 to 2.
QCheckBox* CustomCommandsPreferencesController::referenceTargetButton(ReferenceTarget kind) const
{
    return referenceBoxes_[int(kind)];
}

bool CustomCommandsPreferencesController::isShowingDetails() const
{
    return details_->currentIndex() == 1;
}

void CustomCommandsPreferencesController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading then would drop the user's selection, so only a show made by the
    // application reloads.
    if (!event->spontaneous())
        viewWillAppear();
}

// Reloads the pane from its source each time it is shown. The popups are cleared before they are
// filled, as otherwise a second showing would list every item twice.
void CustomCommandsPreferencesController::viewWillAppear()
{
    targetPopUp_->clear();
    // The order must match targetsByIndex, as only the index of the chosen item is read, not its
    // text.
    targetPopUp_->addItems({"Repository\tvisible in 'Open In' dropdown", "Branch\t\tvisible in branch context menu",
                            "Commit\t\tvisible in commit context menu", "File\t\t\tvisible in file context menu",
                            "Submodule\tvisible in submodule context menu"});
    osPopUp_->clear();
    // Indices 0 to 3 stand for any, mac, windows and linux in both showSelection() and
    // applyDetails(); keep the three in step.
    osPopUp_->addItems({"Any", "MacOS", "Windows", "Linux"});
    // Set explicitly because reloadTable() blocks the selection signal that would otherwise bring
    // the details up to date.
    showFallback(noSelection);
    customCommands.clear();
    if (!localMode) {
        // An assigned manager takes the place of the shared one, here and when saving. The pane
        // works on its own copy of the list, so adding or removing entries reaches the manager
        // only through scheduleSave().
        customCommands = (manager ? *manager : CustomCommandManager::shared()).customCommands;
        reloadTable();
        locationContainer_->hide();
        return;
    }
    if (!repositoryData)
        return;
    customCommands = repositoryData->customCommands;
    reloadTable();
    locationContainer_->show();
}

// Flushes edits still waiting for the save delay, which would otherwise be lost with the pane.
CustomCommandsPreferencesController::~CustomCommandsPreferencesController()
{
    waitUntilSaved();
}

// What the pane's host does next (a refresh after the repository settings) reads the files.
void CustomCommandsPreferencesController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hide from the window system, such as minimising, needs no flush: the pane lives on and the
    // delayed save still runs.
    if (!event->spontaneous())
        waitUntilSaved();
}

// The global list changes at once, for the menus; its file and the repository's follow once
// typing pauses, so that a crash loses at most the last moment of typing.
void CustomCommandsPreferencesController::scheduleSave()
{
    saveRequired = true;
    if (!localMode) {
        CustomCommandManager& owner = manager ? *manager : CustomCommandManager::shared();
        owner.customCommands = customCommands;
        // Only the manager's copy is sorted. The pane's own list must keep its order, because
        // table rows are used as indices into it.
        sortByName(owner.customCommands);
    }
    saveSoon_.schedule();
}

// The files are encoded here, where the commands are edited, and written in order on a worker.
void CustomCommandsPreferencesController::startSave()
{
    // With nothing changed there is nothing to write. In local mode without a git module the flag
    // stays set, so a later call can still write the edits.
    if (!saveRequired || (localMode && !gitModule))
        return;
    saveRequired = false;
    // Sorting a copy leaves the rows on screen matched to customCommands while the files get their
    // entries in name order.
    CustomCommands sorted = customCommands;
    sortByName(sorted);
    std::vector<CustomCommandManager::FileWrite> files;
    if (!localMode) {
        const CustomCommandManager& owner = manager ? *manager : CustomCommandManager::shared();
        // The result is optional; when it is empty no write is queued for the global file.
        if (auto write = CustomCommandManager::fileWrite(sorted, owner.globalPath(), false))
            files.push_back(std::move(*write));
    } else {
        files = CustomCommandManager::repositoryFileWrites(sorted, *gitModule);
    }
    // The prepared writes are moved into the task, so the worker reads none of the pane's members
    // and editing can go on meanwhile.
    writes_.start([files = std::move(files)] {
        for (const auto& file : files)
            file.perform();
    });
}

// Starts the save at once instead of after the delay, then blocks until the worker is done. Even
// when nothing is unsaved it still waits for writes started earlier. A delayed save that fires
// afterwards finds saveRequired cleared and does nothing.
void CustomCommandsPreferencesController::waitUntilSaved()
{
    startSave();
    writes_.waitForDone();
}

void CustomCommandsPreferencesController::reloadTable()
{
    // Blocked so that clearing the selection does not run showSelection() on a half-rebuilt table.
    // Callers must therefore update the details themselves, by showing the fallback, selecting a
    // row or calling showSelection().
    const QSignalBlocker blocker(table_->selectionModel());
    table_->clearSelection();
    table_->setRowCount(int(customCommands.size()));
    for (int row = 0; row < table_->rowCount(); ++row)
        fillRow(row);
}

// Also used by applyDetails() to refresh a single row, which keeps the selection. The table owns
// its items and deletes the old one when setItem replaces it. The row must exist in both the table
// and customCommands.
void CustomCommandsPreferencesController::fillRow(int row)
{
    const CustomCommand& command = *customCommands[size_t(row)];
    auto* name = new QTableWidgetItem(command.name);
    if (localMode && command.shared)
        name->setIcon(Theme::image(Theme::shared().resourceCustomCommands));
    table_->setItem(row, 0, name);
    table_->setItem(row, 1, new QTableWidgetItem(targetTitle(command.target)));
    table_->setItem(row, 2, new QTableWidgetItem(detailsText(command)));
}

// Returns -1 when nothing is selected, so callers test for a negative row before indexing.
int CustomCommandsPreferencesController::selectedRow() const
{
    const auto rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CustomCommandsPreferencesController::selectRow(int row)
{
    table_->selectRow(row);
}

void CustomCommandsPreferencesController::showFallback(const QString& text)
{
    fallbackLabel_->setText(text);
    details_->setCurrentIndex(0);
}

// Fills the form from the selected row, or shows a fallback text when there is no valid row.
void CustomCommandsPreferencesController::showSelection()
{
    const int row = selectedRow();
    selectedCustomCommand = row >= 0 && size_t(row) < customCommands.size() ? customCommands[size_t(row)] : nullptr;
    if (!selectedCustomCommand) {
        showFallback(noSelection);
        return;
    }
    // Restores the previous value on every return. The nested rollbacks in updateCommandType() and
    // updateReferenceTargets() thus put back true, not false, and the rest of this method stays
    // guarded.
    const QScopedValueRollback showing(showing_, true);
    const CustomCommand& command = *selectedCustomCommand;
    // Such a command stays selected but its form is not shown, so it cannot be edited here by
    // accident. The test covers shared commands only.
    if (command.shared && command.isFromNewerVersion()) {
        showFallback(QStringLiteral("This custom command was created in a newer version of Krel.\n Please check for "
                                    "updates in order to use it."));
        return;
    }
    details_->setCurrentIndex(1);
    updateDescription(command);
    if (localMode) {
        sharedRadio_->setChecked(command.shared);
        localRadio_->setChecked(!command.shared);
        osPopUp_->setCurrentIndex(command.os == CustomCommand::OS::mac       ? 1
                                  : command.os == CustomCommand::OS::windows ? 2
                                  : command.os == CustomCommand::OS::linux   ? 3
                                                                             : 0);
        updateLocation(command.shared);
    }
    name_->setText(command.name);
    name_->setToolTip("Use '/' for nesting\n\n Available Variables:\n\n" +
                      CustomCommandVariables::availableVariables(command.target, false));
    updateCommandType(command.ui, command.action);
    // Must precede updateReferenceTargets(), which reads the popup's index to decide whether the
    // branch kinds are shown.
    targetPopUp_->setCurrentIndex(indexOf(command.target));
    updateReferenceTargets();
}

void CustomCommandsPreferencesController::updateDescription(const CustomCommand& command)
{
    CustomCommandHelpTexts::show(description_, QStringLiteral("Available Variables:\n\n"),
                                 CustomCommandVariables::availableVariables(command.target, false));
}

// The OS choice appears for shared commands only, next to the path of the file that holds them.
void CustomCommandsPreferencesController::updateLocation(bool shared)
{
    sharedIcon_->setVisible(shared);
    locationLabel_->setText(shared ? QStringLiteral(".krel/custom-commands.json")
                                   : QStringLiteral(".git/krel/custom-commands.json"));
    osLabel_->setVisible(shared);
    osPopUp_->setVisible(shared);
}

void CustomCommandsPreferencesController::updateReferenceTargets()
{
    if (!selectedCustomCommand)
        return;
    // Index 1 is Branch in targetsByIndex; the kinds have no meaning for other targets.
    if (targetPopUp_->currentIndex() != 1) {
        referenceContainer_->hide();
        return;
    }
    const QScopedValueRollback showing(showing_, true);
    std::vector<ReferenceTarget> kinds{ReferenceTarget::localBranch, ReferenceTarget::remoteBranch};
    // A branch command without a stored list shows no kind ticked, the same as one with an empty
    // list.
    if (selectedCustomCommand->target == Target::reference)
        kinds = selectedCustomCommand->referenceTargets.value_or(std::vector<ReferenceTarget>{});
    for (ReferenceTarget kind : referenceKinds)
        referenceBoxes_[int(kind)]->setChecked(std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
    referenceContainer_->show();
}

// A non-null action selects the action type; null selects the dialog type and ui fills its rows.
// If both are null the dialog rows appear with whatever they held before.
void CustomCommandsPreferencesController::updateCommandType(const CustomCommandUIPtr& ui,
                                                            const CustomCommandActionPtr& action)
{
    const bool isAction = action != nullptr;
    const QScopedValueRollback showing(showing_, true);
    actionRadio_->setChecked(isAction);
    uiRadio_->setChecked(!isAction);
    actionContainer_->setVisible(isAction);
    for (QWidget* container : {uiTitleContainer_, uiDescriptionContainer_, uiControlsContainer_, uiButtons_[0].container,
                               uiButtons_[1].container}) {
        container->setVisible(!isAction);
        // The label is a widget of its own in the form layout, so hiding the field alone would
        // leave it behind. The action row has no label because its text was empty, which is why it
        // is handled outside this loop.
        form_->labelForField(container)->setVisible(!isAction);
    }
    if (isAction) {
        actionButton_->customCommandAction = action;
        actionButton_->updateContent();
        return;
    }
    if (!ui)
        return;
    uiTitle_->setText(ui->title);
    uiDescription_->setText(ui->description);
    controlsButton_->controls = ui->controls;
    controlsButton_->updateContent();
    const std::pair<QString, CustomCommandActionPtr> defaults[] = {
        {QStringLiteral("OK"), CustomCommandAction::url(Consts::websiteUrl().toString())},
        {QStringLiteral("Cancel"), CustomCommandAction::cancel()}};
    // Rows beyond the dialog's buttons are unticked but filled with defaults, ready for use once
    // ticked. A dialog with one button fills row 0 from it and leaves row 1 unticked, showing
    // Cancel.
    for (size_t n = 0; n < 2; ++n) {
        UIButtonRow& row = uiButtons_[n];
        const bool present = ui->buttons.size() > n;
        row.checkBox->setChecked(present);
        row.title->setText(present ? ui->buttons[n].title : defaults[n].first);
        row.action->customCommandAction = present ? ui->buttons[n].action : defaults[n].second;
        row.action->updateContent();
    }
    // Needed although the check boxes call it when toggled: setChecked emits nothing if the state
    // stays the same.
    updateUIButtonsEnabled();
}

void CustomCommandsPreferencesController::updateUIButtonsEnabled()
{
    for (UIButtonRow& row : uiButtons_) {
        row.title->setEnabled(row.checkBox->isChecked());
        row.action->setEnabled(row.checkBox->isChecked());
    }
}

// The order matters: scheduleSave() copies customCommands to the manager in global mode, so the
// edit must already be in the list.
void CustomCommandsPreferencesController::edited()
{
    applyDetails();
    scheduleSave();
}

// Reads the whole form into a new command instead of changing the old one, because the manager's
// list may still point to the same object. Every field the form does not show must be carried over
// from current by hand.
void CustomCommandsPreferencesController::applyDetails()
{
    const int row = selectedRow();
    const int t = targetPopUp_->currentIndex();
    // The popup index is -1 while the popup is empty, and 4 is the last entry of targetsByIndex.
    if (row < 0 || size_t(row) >= customCommands.size() || t < 0 || t > 4)
        return;
    const CustomCommand& current = *customCommands[size_t(row)];
    auto command = std::make_shared<CustomCommand>();
    if (localMode) {
        const int os = osPopUp_->currentIndex();
        command->os = os == 1   ? CustomCommand::OS::mac
                      : os == 2 ? CustomCommand::OS::windows
                      : os == 3 ? CustomCommand::OS::linux
                                : CustomCommand::OS::any;
    } else {
        // the pane offers no OS choice for global commands, so it keeps theirs
        command->os = current.os;
    }
    command->shared = localMode && sharedRadio_->isChecked();
    command->name = name_->text();
    command->target = targetsByIndex[t];
    if (command->target == Target::reference) {
        // Creates the list even if no box is ticked, so a branch command from this form holds an
        // empty list rather than none. Other targets leave it unset.
        command->referenceTargets.emplace();
        for (ReferenceTarget kind : referenceKinds) {
            if (referenceBoxes_[int(kind)]->isChecked())
                command->referenceTargets->push_back(kind);
        }
    }
    // Exactly one branch runs, so a stored command carries either an action or a dialog and loses
    // the other.
    if (actionRadio_->isChecked()) {
        command->action = actionButton_->customCommandAction;
    } else {
        auto ui = std::make_shared<CustomCommandUI>();
        ui->title = uiTitle_->text();
        ui->description = uiDescription_->text();
        ui->controls = controlsButton_->controls;
        // Unticked rows are skipped without leaving a gap. With row 0 unticked and row 1 ticked,
        // the second row's button becomes buttons[0] and appears in row 0 when the command is next
        // selected.
        for (const UIButtonRow& button : uiButtons_) {
            if (button.checkBox->isChecked() && button.action->customCommandAction)
                ui->buttons.push_back({button.title->text(), button.action->customCommandAction});
        }
        command->ui = ui;
    }
    // Never lowers a version: if currentVersion were 3, a command at 1 would become 3 and one at 5
    // would stay 5. It is read before the next line replaces the list's pointer to current.
    command->version = std::max(current.version, CustomCommand::currentVersion);
    // The entry stays in its row even if the name changed, so the row does not jump away while the
    // user types.
    customCommands[size_t(row)] = command;
    fillRow(row);
    selectedCustomCommand = command;
}

// Fills the form for the new type before edited() reads it back. As a stored command keeps only
// one type, switching an action to a dialog and back ends with defaultAction(), not the earlier
// action.
void CustomCommandsPreferencesController::commandTypeChanged()
{
    if (!selectedCustomCommand)
        return;
    if (!uiRadio_->isChecked())
        updateCommandType(nullptr, selectedCustomCommand->action ? selectedCustomCommand->action : defaultAction());
    else
        updateCommandType(selectedCustomCommand->ui ? selectedCustomCommand->ui : defaultUI(), nullptr);
    edited();
}

void CustomCommandsPreferencesController::addCustomCommand(Target target)
{
    const CustomCommandPtr command = newCommand(target);
    customCommands.push_back(command);
    sortByName(customCommands);
    reloadTable();
    // Sorting may have moved the new command, so its row is looked up by value. If an identical
    // command already exists, the first of the two is selected, which shows the same content.
    const auto found = std::find_if(customCommands.begin(), customCommands.end(),
                                     [&](const CustomCommandPtr& c) { return *c == *command; });
    // Emits the selection change that fills the form, as reloadTable() left the table with no
    // selection.
    selectRow(int(found - customCommands.begin()));
    scheduleSave();
}

void CustomCommandsPreferencesController::removeSelectedItem()
{
    const int row = selectedRow();
    if (!window() || row < 0 || size_t(row) >= customCommands.size())
        return;
    confirmRemoval(window(), Confirmation::removalQuestion("custom command", customCommands[size_t(row)]->name), [this, row] {
        // Checked again because the list may have been reloaded or shortened between the question
        // and the answer.
        if (size_t(row) >= customCommands.size())
            return;
        customCommands.erase(customCommands.begin() + row);
        reloadTable();
        scheduleSave();
        // the details follow the table before anything else is applied
        showSelection();
    });
}

// Opens a sheet for the action held by the given button and takes the result when the sheet ends.
// It does nothing without a selected command or an action to start from.
void CustomCommandsPreferencesController::editAction(CustomCommandActionButton* button, bool showCancel)
{
    if (!selectedCustomCommand || !button->customCommandAction)
        return;
    auto* editor = new EditCustomCommandActionWindowController(selectedCustomCommand, button->customCommandAction, showCancel);
    connect(editor, &KrelSheetController::sheetEnded, this, [this, button](KrelSheetController* sheet) {
        auto* ended = static_cast<EditCustomCommandActionWindowController*>(sheet);
        // No outAction means there is no new action to take over, so the button and the command
        // stay as they are.
        if (!ended->outAction)
            return;
        // The button must hold the new action before edited() is called, because applyDetails()
        // reads actions from the buttons.
        button->customCommandAction = ended->outAction;
        button->updateContent();
        edited();
    });
    editor->showSheet(window());
}

void CustomCommandsPreferencesController::editCommandAction()
{
    editAction(actionButton_, false);
}

void CustomCommandsPreferencesController::editUIActionButton(int number)
{
    // Numbers outside 1 to 2 are clamped: 0 opens the first button's action and 3 the second's.
    // Subtracting 1 then gives the index into uiButtons_.
    editAction(uiButtons_[std::clamp(number, 1, 2) - 1].action, true);
}

// Like editAction(), but for the list of controls: the edited list goes into controlsButton_, from
// which applyDetails() copies it into the dialog.
void CustomCommandsPreferencesController::editUIControls()
{
    auto* editor = new EditCustomCommandUIControlsWindowController(controlsButton_->controls);
    connect(editor, &KrelSheetController::sheetEnded, this, [this](KrelSheetController* sheet) {
        // Only a cancelled sheet is ignored; any other result replaces the whole list, even with
        // an empty one.
        if (sheet->result.kind() == KrelSheetResult::Kind::cancel)
            return;
        controlsButton_->controls = static_cast<EditCustomCommandUIControlsWindowController*>(sheet)->outControls;
        controlsButton_->updateContent();
        edited();
    });
    editor->showSheet(window());
}

} // namespace krel
