/*
 * Builds a sheet from a command's dialog description and runs the action of the button pressed.
 * The constructor creates the texts, up to two buttons and, through buildControls(), one editor
 * per control. performButton() then reads the editors back with parameterOf(), adds their values
 * to the environment's parameters and passes the action to CustomCommandExecution before closing
 * the sheet. controlViews_ runs parallel to ui_->controls, and both the lookup by index and the
 * casts to the editor types depend on that.
 */
#include "CustomCommands/CustomCommandUIWindowController.h"

#include "CustomCommands/AlertSheetLayout.h"
#include "CustomCommands/CustomCommandExecution.h"
#include "Git/Refs/RepositoryReferences.h"
#include "RepositoryTab/RepositoryDocument.h"
#include "Sheets/Tabs/SheetHost.h"
#include "Widgets/Menus/ReferenceDropdownButton.h"
#include "Widgets/TextViews/TextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

namespace {

// Replaces only a leading "~" that stands alone or comes before a slash: "~/logs" becomes the home
// path plus "/logs", while "~name/logs" is returned unchanged.
QString withHome(const QString& path)
{
    if (path == u'~' || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

PathTextBox::DialogType pathDialogType(CustomCommandControl::DialogType type)
{
    switch (type) {
    case CustomCommandControl::DialogType::saveFile:
        return PathTextBox::DialogType::SaveFile;
    case CustomCommandControl::DialogType::openFile:
        return PathTextBox::DialogType::OpenFile;
    case CustomCommandControl::DialogType::openDirectory:
        break;
    }
    return PathTextBox::DialogType::OpenDirectory;
}

} // namespace

CustomCommandUIWindowController::CustomCommandUIWindowController(SheetHost& host, QString customCommandName,
                                                                 CustomCommandUIPtr ui, CustomCommandEnvironment env,
                                                                 QWidget* parent)
    : KrelSheetController(parent), host_(host), customCommandName_(std::move(customCommandName)),
      ui_(std::move(ui)), env_(std::move(env))
{
    AlertSheetLayout frame(this);
    // Variables in the title, description and button titles are expanded once, here, with the
    // environment the sheet was opened with; the values of the controls don't exist yet.
    messageLabel->setText(env_.expandVariables(ui_->title));
    informativeLabel->setText(env_.expandVariables(ui_->description));
    // Empty, it would still take a click's focus and be read as a nameless text.
    informativeLabel->setVisible(!informativeLabel->text().isEmpty());
    // Both standard buttons start hidden, so a description without buttons shows neither.
    submitButton->hide();
    cancelButton->hide();
    if (!ui_->buttons.empty()) {
        submitButton->setText(env_.expandVariables(ui_->buttons[0].title));
        submitButton->show();
    }
    if (ui_->buttons.size() >= 2) {
        secondButton_ = new QPushButton(env_.expandVariables(ui_->buttons[1].title), submitButton->parentWidget());
        auto* row = static_cast<QHBoxLayout*>(submitButton->parentWidget()->layout());
        // If the submit button is at index 3, the new button takes 3 and moves it to 4. The
        // spacing is then inserted at 4, between the two.
        row->insertWidget(row->indexOf(submitButton), secondButton_);
        row->insertSpacing(row->indexOf(submitButton), 7);
        connect(secondButton_, &QPushButton::clicked, this, [this] { secondButtonAction(); });
    }
    if (!ui_->controls.empty()) {
        auto* container = new QWidget(contentView());
        frame.body()->addWidget(container);
        buildControls(container);
    }
    // Takes the spare height, so the controls stay together at the top.
    frame.body()->addStretch(1);
}

void CustomCommandUIWindowController::buildControls(QWidget* container)
{
    const RepositoryDocument* document = host_ ? host_->repositoryDocument() : nullptr;
    // Without repository data no editors are made and controlViews_ stays empty, so
    // performButton() adds no parameters.
    if (!document || !document->repositoryData())
        return;
    const RepositoryData& data = *document->repositoryData();
    QFont titleFont = font();
    titleFont.setPointSizeF(13);
    const QFontMetrics metrics(titleFont);
    // The first pass finds one width for the whole title column. A title 90 wide asks for 98, and
    // titleColumnMaxWidth caps the result. Check boxes carry their own title and don't count.
    for (const auto& control : ui_->controls) {
        if (control->kind != CustomCommandControl::Kind::checkBox)
            titleColumnWidth_ = std::max(titleColumnWidth_, std::min(int(titleColumnMaxWidth),
                                                                     metrics.horizontalAdvance(control->title) + 8));
    }
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setColumnMinimumWidth(0, titleColumnWidth_);
    // With check boxes only, the title column has no width and needs no gap.
    grid->setHorizontalSpacing(titleColumnWidth_ > 0 ? 8 : 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto& control : ui_->controls) {
        QWidget* editor = nullptr;
        switch (control->kind) {
        case CustomCommandControl::Kind::genericTextBox: {
            auto* box = new GenericTextBox(container);
            box->textField()->setText(control->text.value_or(QString()));
            box->textField()->setPlaceholderText(control->placeholder.value_or(QString()));
            box->textField()->setAccessibleName(control->title);
            editor = box;
            break;
        }
        case CustomCommandControl::Kind::pathTextBox: {
            auto* box = new PathTextBox(container);
            box->dialogType = pathDialogType(control->dialogType);
            // A relative default directory is resolved against the repository, or against an empty
            // path when there is none.
            box->textField()->setText(initialPath(*control, env_.gitModule() ? env_.gitModule()->path() : QString()));
            box->textField()->setAccessibleName(control->title);
            editor = box;
            break;
        }
        case CustomCommandControl::Kind::dropdown: {
            auto* box = new ReferenceDropdownButton(container);
            if (data.references)
                box->references = data.references->items();
            for (const auto& remote : data.remotes)
                box->remotes.append(*remote);
            box->filter = control->filter;
            box->referencesPopUpButton()->setAccessibleName(control->title);
            // Called last, after the references, remotes and filter are in place for it to work
            // from.
            box->reloadItems();
            editor = box;
            break;
        }
        case CustomCommandControl::Kind::checkBox: {
            auto* box = new QCheckBox(control->title, container);
            box->setChecked(control->defaultValue);
            editor = box;
            break;
        }
        }
        // Gives every editor at least 22 in height, and more if its own hint asks for it.
        editor->setFixedHeight(std::max(22, editor->sizeHint().height()));
        if (control->kind != CustomCommandControl::Kind::checkBox) {
            auto* label = new QLabel(control->title + u':', container);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setToolTip(control->title);
            label->setMaximumWidth(titleColumnWidth_);
            // Ignoring the hint lets a long title be cut at the column's width instead of widening
            // it; the full title is in the tool tip.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            grid->addWidget(label, row, 0);
        }
        grid->addWidget(editor, row, 1);
        // One entry for each control, in the same order; skipping a control here would shift every
        // later index in parameterOf().
        controlViews_.push_back(editor);
        ++row;
    }
}

// For example, directory "out", file name "log.txt" and repository "/work/app" give
// "/work/app/out/log.txt". For a folder dialog the result is "/work/app/out".
QString CustomCommandUIWindowController::initialPath(const CustomCommandControl& control, const QString& repositoryPath)
{
    const bool file = control.dialogType != CustomCommandControl::DialogType::openDirectory;
    // Without a default directory, a file name alone is placed in the home directory; otherwise
    // the box starts empty.
    if (!control.defaultDirectory)
        return file && control.filename ? QDir(QDir::homePath()).filePath(*control.filename) : QString();
    QString directory = *control.defaultDirectory;
    // Paths starting with "/" or "~/" are not relative to the repository; the latter get the home
    // directory below.
    if (!directory.startsWith(u'/') && !directory.startsWith(QLatin1String("~/")))
        directory = QDir(repositoryPath).filePath(directory);
    directory = withHome(directory);
    if (!file)
        return directory;
    // A file dialog with a directory but no file name falls back to "untitled".
    return QDir(directory).filePath(control.filename.value_or(QStringLiteral("untitled")));
}

// Returns nothing when a dropdown has no selected reference, which makes performButton() stop. An
// empty text or path still counts as a value.
std::optional<CustomCommandEnvironment::Parameter> CustomCommandUIWindowController::parameterOf(size_t index) const
{
    using Parameter = CustomCommandEnvironment::Parameter;
    const CustomCommandControl& control = *ui_->controls[index];
    QWidget* view = controlViews_[index];
    // The casts are valid because buildControls() chose the editor's type from this same kind.
    switch (control.kind) {
    case CustomCommandControl::Kind::genericTextBox:
        return Parameter::ofText(static_cast<GenericTextBox*>(view)->textField()->text());
    case CustomCommandControl::Kind::pathTextBox:
        return Parameter::path(static_cast<PathTextBox*>(view)->textField()->text());
    case CustomCommandControl::Kind::dropdown: {
        ReferencePtr reference = static_cast<ReferenceDropdownButton*>(view)->selectedReference();
        if (!reference)
            return std::nullopt;
        return Parameter::ofReference(std::move(reference));
    }
    case CustomCommandControl::Kind::checkBox:
        // The check box yields one of two configured values rather than true or false.
        return Parameter::optionalText(static_cast<QCheckBox*>(view)->isChecked() ? control.checkedValue
                                                                                  : control.uncheckedValue);
    }
    return std::nullopt;
}

void CustomCommandUIWindowController::performButton(size_t index)
{
    // If the tab is gone or no such button is described, the sheet closes without running
    // anything.
    if (!host_ || index >= ui_->buttons.size()) {
        finish(index);
        return;
    }
    const CustomCommandActionPtr& action = ui_->buttons[index].action;
    // Handled before the controls are read, so a dropdown without a selection cannot keep the user
    // from canceling.
    if (action->kind == CustomCommandAction::Kind::cancel) {
        cancelSheet();
        return;
    }
    // Works on a copy, so a press that stops halfway leaves env_ as it was. The values are
    // appended in control order after the parameters already there.
    std::vector<CustomCommandEnvironment::Parameter> parameters = env_.parameters();
    for (size_t i = 0; i < controlViews_.size(); ++i) {
        // A missing value returns without closing, so the sheet stays open and the user can choose
        // a reference.
        auto parameter = parameterOf(i);
        if (!parameter)
            return;
        parameters.push_back(std::move(*parameter));
    }
    // Scripts and programs are only scheduled here, so the sheet closes without waiting for them.
    CustomCommandExecution::execute(action, *host_.get(), CustomCommandEnvironment(env_.gitModule(), parameters),
                                    customCommandName_);
    finish(index);
}

void CustomCommandUIWindowController::finish(size_t index)
{
    // Only the first button reports success. The second reports cancel even though its action has
    // been started, so the result tells which button was pressed, not whether something ran.
    result = index == 0 ? KrelSheetResult::success() : KrelSheetResult::cancel();
    endSheet();
}

} // namespace krel
