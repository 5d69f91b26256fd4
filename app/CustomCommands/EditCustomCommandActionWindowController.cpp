#include "CustomCommands/EditCustomCommandActionWindowController.h"

#include "CustomCommands/AlertSheetLayout.h"
#include "CustomCommands/CustomCommandHelpTexts.h"
#include "Git/CustomCommands/CustomCommandVariables.h"
#include "platform/Consts.h"
#include "platform/Gui/DesignConsts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace krel {

namespace {

QWidget* row(QWidget* parent, const QString& title, QWidget* field, QWidget* extra = nullptr)
{
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty()) {
        auto* label = new QLabel(title, container);
        label->setBuddy(field); // names the field to a screen reader
        layout->addWidget(label);
    }
    field->setParent(container);
    layout->addWidget(field, 1);
    if (extra) {
        extra->setParent(container);
        layout->addWidget(extra);
    }
    return container;
}

} // namespace

QString EditCustomCommandActionWindowController::sampleScript(CustomCommand::Target target)
{
    switch (target) {
    case CustomCommand::Target::repository:
        return QStringLiteral("echo ${repo:name} status:\n\ngit status --porcelain");
    case CustomCommand::Target::revision:
        return QStringLiteral("echo ${sha:abbr} changed files:\n\ngit diff --name-only ${sha}~1 ${sha}");
    case CustomCommand::Target::file:
        return QStringLiteral("count=$(git log --oneline -- ${file} | wc -l)\n\necho ${file:name} changes count: $count");
    case CustomCommand::Target::reference:
        return QStringLiteral("count=$(git log --oneline ${ref:full} | wc -l)\n\necho ${ref} commits count: $count");
    case CustomCommand::Target::submodule:
        break;
    }
    return QStringLiteral("echo ${submodule} status:\n\ngit submodule update --remote -- ${submodule}");
}

EditCustomCommandActionWindowController::EditCustomCommandActionWindowController(CustomCommandPtr customCommand,
                                                                                 CustomCommandActionPtr action,
                                                                                 bool showCancel, QWidget* parent)
    : KrelSheetController(parent), customCommand_(std::move(customCommand)), initialAction_(std::move(action))
{
    resize(640, 480);
    AlertSheetLayout frame(this);
    messageLabel->setText(tr("Custom Command Action"));
    informativeLabel->hide();
    submitButton->setText(tr("Save"));
    QWidget* content = contentView();

    typePopUp_ = new QComboBox(content);
    typePopUp_->addItem(tr("Process"), int(processTag));
    typePopUp_->addItem(tr("Bash Script"), int(shTag));
    typePopUp_->addItem(tr("Open URL"), int(urlTag));
    if (showCancel)
        typePopUp_->addItem(tr("Cancel"), int(cancelTag));
    frame.body()->addWidget(row(content, tr("Action:"), typePopUp_));

    pathField_ = new QLineEdit;
    auto* choose = new QPushButton(tr("Choose…"));
    connect(choose, &QPushButton::clicked, this, [this] { selectCustomCommandFile(); });
    pathContainer_ = row(content, tr("Path:"), pathField_, choose);
    parametersField_ = new QLineEdit;
    parametersContainer_ = row(content, tr("Parameters:"), parametersField_);
    showOutput_ = new QCheckBox(tr("Show output"));
    showOutputContainer_ = row(content, QString(), showOutput_);
    script_ = new QPlainTextEdit;
    script_->setLineWrapMode(QPlainTextEdit::NoWrap);
    script_->setFont(DesignConsts::messageEditorFont());
    shContainer_ = row(content, QString(), script_);
    urlField_ = new QLineEdit;
    urlContainer_ = row(content, tr("URL:"), urlField_);
    for (QWidget* container : {pathContainer_, parametersContainer_, showOutputContainer_, shContainer_, urlContainer_})
        frame.body()->addWidget(container, container == shContainer_ ? 1 : 0);
    description_ = CustomCommandHelpTexts::makeView(content);
    description_->setMinimumHeight(140);
    description_->setAccessibleName(tr("Help"));
    frame.body()->addWidget(description_, 1);

    connect(pathField_, &QLineEdit::textEdited, this, [this] { validateScriptPath(); });
    connect(typePopUp_, &QComboBox::activated, this, [this](int index) { actionTypeChanged(typePopUp_->itemData(index).toInt()); });

    const int initialTag = int(initialAction_->kind == CustomCommandAction::Kind::process ? processTag
                               : initialAction_->kind == CustomCommandAction::Kind::sh    ? shTag
                               : initialAction_->kind == CustomCommandAction::Kind::url   ? urlTag
                                                                                          : cancelTag);
    typePopUp_->setCurrentIndex(typePopUp_->findData(initialTag));
    showAction(*initialAction_);
    validateScriptPath();
}

int EditCustomCommandActionWindowController::selectedTag() const
{
    return typePopUp_->currentIndex() < 0 ? -1 : typePopUp_->currentData().toInt();
}

CustomCommandActionPtr EditCustomCommandActionWindowController::defaultAction(int tag) const
{
    switch (tag) {
    case processTag:
        return CustomCommandAction::process(QStringLiteral("${git}"), QString(), true);
    case shTag:
        return CustomCommandAction::sh(sampleScript(customCommand_->target), true);
    case urlTag:
        return CustomCommandAction::url(Consts::websiteUrl().toString());
    default:
        return CustomCommandAction::cancel();
    }
}

void EditCustomCommandActionWindowController::actionTypeChanged(int tag)
{
    if (tag < processTag || tag > cancelTag)
        return;
    typePopUp_->setCurrentIndex(typePopUp_->findData(tag));
    const bool sameKind = tag != cancelTag && defaultAction(tag)->kind == initialAction_->kind;
    showAction(sameKind ? *initialAction_ : *defaultAction(tag));
}

void EditCustomCommandActionWindowController::showAction(const CustomCommandAction& action)
{
    const QString target = CustomCommandVariables::availableVariables(customCommand_->target,
                                                                      action.kind != CustomCommandAction::Kind::url);
    if (action.kind == CustomCommandAction::Kind::cancel)
        CustomCommandHelpTexts::show(description_, QString(), QString());
    else
        CustomCommandHelpTexts::show(description_, QStringLiteral("Available Variables:\n\n"),
                                     CustomCommandHelpTexts::controlsVariables(*customCommand_) + target);
    const auto kind = action.kind;
    pathContainer_->setVisible(kind == CustomCommandAction::Kind::process);
    parametersContainer_->setVisible(kind == CustomCommandAction::Kind::process);
    showOutputContainer_->setVisible(kind == CustomCommandAction::Kind::process || kind == CustomCommandAction::Kind::sh);
    shContainer_->setVisible(kind == CustomCommandAction::Kind::sh);
    urlContainer_->setVisible(kind == CustomCommandAction::Kind::url);
    switch (kind) {
    case CustomCommandAction::Kind::process:
        pathField_->setText(action.path);
        parametersField_->setText(action.parameters);
        showOutput_->setChecked(action.showOutput);
        break;
    case CustomCommandAction::Kind::sh:
        script_->setPlainText(action.script);
        showOutput_->setChecked(action.showOutput);
        break;
    case CustomCommandAction::Kind::url:
        urlField_->setText(action.urlText);
        break;
    case CustomCommandAction::Kind::cancel:
        break;
    }
}

void EditCustomCommandActionWindowController::validateScriptPath()
{
    const QString path = pathField_->text();
    if (selectedTag() != processTag || path == QLatin1String("${git}") || path == QLatin1String("$git") ||
        (!path.isEmpty() && QFileInfo::exists(path))) {
        setStatus(SheetStatus::hidden);
        return;
    }
    setStatus(SheetStatus::warning, tr("Script path not found"));
}

void EditCustomCommandActionWindowController::selectCustomCommandFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QDir::homePath());
    if (!path.isEmpty())
        pathField_->setText(path);
}

void EditCustomCommandActionWindowController::submit()
{
    switch (selectedTag()) {
    case processTag:
        outAction = CustomCommandAction::process(pathField_->text(), parametersField_->text(), showOutput_->isChecked());
        break;
    case shTag:
        outAction = CustomCommandAction::sh(script_->toPlainText(), showOutput_->isChecked());
        break;
    case urlTag:
        outAction = CustomCommandAction::url(urlField_->text());
        break;
    case cancelTag:
        outAction = CustomCommandAction::cancel();
        break;
    default:
        break;
    }
    KrelSheetController::submit();
}

} // namespace krel
