#include "CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "Widgets/Accessibility/AccessibleRoles.h"

#include "CustomCommands/AlertSheetLayout.h"
#include "CustomCommands/ConfirmRemoval.h"
#include "Sheets/Confirmation.h"
#include "CustomCommands/CustomCommandHelpTexts.h"
#include "Widgets/Buttons/CheckQuietly.h"
#include "Widgets/Views/DeleteKey.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel {

namespace {

using ControlKind = CustomCommandControl::Kind;

QString listDescription(ControlKind kind)
{
    switch (kind) {
    case ControlKind::genericTextBox:
    case ControlKind::pathTextBox:
        return QStringLiteral("Text Box");
    case ControlKind::dropdown:
        return QStringLiteral("Branch Selector");
    case ControlKind::checkBox:
        break;
    }
    return QStringLiteral("Check Box");
}

QString otherKindTitle(ControlKind kind)
{
    switch (kind) {
    case ControlKind::genericTextBox:
        return QStringLiteral("Text Box");
    case ControlKind::pathTextBox:
        return QStringLiteral("Path Text Box");
    case ControlKind::dropdown:
        return QStringLiteral("Reference");
    case ControlKind::checkBox:
        break;
    }
    return QStringLiteral("Check Box");
}

QWidget* formContainer(QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> rows)
{
    auto* container = new QWidget(parent);
    auto* form = new QFormLayout(container);
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto& [label, field] : rows)
        form->addRow(label, field);
    return container;
}

} // namespace

CustomCommandControlsModel::CustomCommandControlsModel(EditCustomCommandUIControlsWindowController* editor)
    : QAbstractListModel(editor), editor_(editor)
{
}

int CustomCommandControlsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(editor_->controls().size());
}

QVariant CustomCommandControlsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CustomCommandControl& control = *editor_->controls()[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return '$' + QString::number(index.row() + 1) + "   " + control.title + "   " + listDescription(control.kind);
    return {};
}

Qt::ItemFlags CustomCommandControlsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QMimeData* CustomCommandControlsModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(mimeType, QByteArray::number(indexes.first().row()));
    return data;
}

bool CustomCommandControlsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                                 const QModelIndex& parent) const
{
    return data && data->hasFormat(mimeType) && row >= 0 && !parent.isValid();
}

bool CustomCommandControlsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                              const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    bool ok = false;
    const int source = QString::fromLatin1(data->data(mimeType)).toInt(&ok);
    return ok && editor_->moveControl(source, row);
}

void CustomCommandControlsModel::reload()
{
    beginResetModel();
    endResetModel();
}

EditCustomCommandUIControlsWindowController::EditCustomCommandUIControlsWindowController(CustomCommandControls controls,
                                                                                         QWidget* parent)
    : KrelSheetController(parent), outControls(controls), controls_(std::move(controls))
{
    resize(720, 480);
    AlertSheetLayout frame(this);
    messageLabel->setText(tr("Dialog Controls"));
    informativeLabel->hide();
    submitButton->setText(tr("Save"));
    QWidget* content = contentView();

    auto* columns = new QHBoxLayout;
    frame.body()->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    model_ = new CustomCommandControlsModel(this);
    list_ = new QListView(content);
    list_->setAccessibleName(tr("Dialog Controls"));
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setDragDropOverwriteMode(false);
    list_->setDropIndicatorShown(true);
    left->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* addButton = new QToolButton(content);
    addButton->setText(QStringLiteral("+"));
    accessibility::nameSignButton(addButton, tr("Add Control"));
    addButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(addButton);
    menu->addAction(tr("Text Box"), this, [this] { addTextBoxControl(0); });
    menu->addAction(tr("File Path Text Box"), this, [this] { addTextBoxControl(1); });
    menu->addAction(tr("Local Branch Selector"), this, [this] { addDropdownControl(0); });
    menu->addAction(tr("Remote Branch Selector"), this, [this] { addDropdownControl(1); });
    menu->addAction(tr("Tag Selector"), this, [this] { addDropdownControl(2); });
    menu->addAction(tr("Reference Selector"), this, [this] { addDropdownControl(3); });
    menu->addAction(tr("Check Box"), this, [this] { addCheckBoxControl(); });
    addButton->setMenu(menu);
    auto* removeButton = new QToolButton(content);
    removeButton->setText(QStringLiteral("−"));
    accessibility::nameSignButton(removeButton, tr("Remove Control"));
    connect(removeButton, &QToolButton::clicked, this, [this] { removeSelectedItem(); });
    deleteKeyPressesButton(list_, removeButton);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    left->addLayout(buttons);
    columns->addLayout(left, 2);

    details_ = new QStackedWidget(content);
    auto* fallback = new QLabel(tr("No Control Selected"), details_);
    fallback->setAlignment(Qt::AlignCenter);
    details_->addWidget(fallback);
    auto* box = new QWidget(details_);
    auto* boxLayout = new QVBoxLayout(box);
    kindPopUp_ = new QComboBox(box);
    kindPopUp_->addItems({tr("Text Box"), tr("Branch Selector"), tr("Check Box")});
    title_ = new QLineEdit(box);
    textBoxKindPopUp_ = new QComboBox(box);
    textBoxKindPopUp_->addItems({tr("Generic"), tr("File Path")});
    boxLayout->addWidget(formContainer(box, {{tr("Kind:"), kindPopUp_}, {tr("Title:"), title_}}));
    textBoxKindContainer_ = formContainer(box, {{tr("Text box:"), textBoxKindPopUp_}});
    text_ = new QLineEdit;
    placeholder_ = new QLineEdit;
    genericContainer_ = formContainer(box, {{tr("Default value:"), text_}, {tr("Placeholder:"), placeholder_}});
    dialogTypePopUp_ = new QComboBox;
    dialogTypePopUp_->addItems({tr("Save File"), tr("Open File"), tr("Open Directory")});
    defaultDirectory_ = new QLineEdit;
    filename_ = new QLineEdit;
    filenameContainer_ = formContainer(box, {{tr("File name:"), filename_}});
    pathContainer_ = formContainer(box, {{tr("Dialog:"), dialogTypePopUp_}, {tr("Default folder:"), defaultDirectory_},
                                         {QString(), filenameContainer_}});
    filter_ = new QLineEdit;
    dropdownContainer_ = formContainer(box, {{tr("Filter:"), filter_}});
    checkedValue_ = new QLineEdit;
    uncheckedValue_ = new QLineEdit;
    checkedByDefault_ = new QCheckBox(tr("Checked by default"));
    checkBoxContainer_ = formContainer(
        box, {{tr("Checked value:"), checkedValue_}, {tr("Unchecked value:"), uncheckedValue_}, {QString(), checkedByDefault_}});
    for (QWidget* container : {textBoxKindContainer_, genericContainer_, pathContainer_, dropdownContainer_, checkBoxContainer_})
        boxLayout->addWidget(container);
    description_ = CustomCommandHelpTexts::makeView(box);
    boxLayout->addWidget(description_, 1);
    details_->addWidget(box);
    columns->addWidget(details_, 3);

    for (QLineEdit* field : {title_, text_, placeholder_, defaultDirectory_, filename_, filter_, checkedValue_, uncheckedValue_})
        connect(field, &QLineEdit::textEdited, this, [this] { applyControlDetails(); });
    // Toggled, not clicked: a screen reader toggles the box without a click.
    connect(checkedByDefault_, &QCheckBox::toggled, this, [this] { applyControlDetails(); });
    connect(kindPopUp_, &QComboBox::activated, this, [this] { controlTypePopUpButtonChanged(); });
    connect(textBoxKindPopUp_, &QComboBox::activated, this, [this] { textBoxTypePopUpButtonChanged(); });
    connect(dialogTypePopUp_, &QComboBox::activated, this, [this] { dialogTypePopUpButtonChanged(); });
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
    details_->setCurrentIndex(0);
}

bool EditCustomCommandUIControlsWindowController::isShowingDetails() const
{
    return details_->currentIndex() == 1;
}

int EditCustomCommandUIControlsWindowController::selectedRow() const
{
    const auto rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void EditCustomCommandUIControlsWindowController::selectRow(int row)
{
    list_->selectionModel()->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
    list_->setCurrentIndex(model_->index(row));
}

CustomCommandControl::Kind EditCustomCommandUIControlsWindowController::shownKind() const
{
    switch (kindPopUp_->currentIndex()) {
    case dropdownIndex:
        return ControlKind::dropdown;
    case checkBoxIndex:
        return ControlKind::checkBox;
    default:
        return textBoxKindPopUp_->currentIndex() == 1 ? ControlKind::pathTextBox : ControlKind::genericTextBox;
    }
}

void EditCustomCommandUIControlsWindowController::selectionChanged()
{
    const int row = selectedRow();
    selectedControl_ = row >= 0 && size_t(row) < controls_.size() ? controls_[size_t(row)] : nullptr;
    if (!selectedControl_) {
        details_->setCurrentIndex(0);
        return;
    }
    details_->setCurrentIndex(1);
    switch (selectedControl_->kind) {
    case ControlKind::genericTextBox:
    case ControlKind::pathTextBox:
        kindPopUp_->setCurrentIndex(textBoxIndex);
        textBoxKindPopUp_->setCurrentIndex(selectedControl_->kind == ControlKind::pathTextBox ? 1 : 0);
        break;
    case ControlKind::dropdown:
        kindPopUp_->setCurrentIndex(dropdownIndex);
        break;
    case ControlKind::checkBox:
        kindPopUp_->setCurrentIndex(checkBoxIndex);
        break;
    }
    updateControlDescription();
    showControlDetails();
}

void EditCustomCommandUIControlsWindowController::showControlDetails()
{
    if (!selectedControl_)
        return;
    const ControlKind kind = shownKind();
    const bool own = selectedControl_->kind == kind;
    const CustomCommandControl blank;
    const CustomCommandControl& c = own ? *selectedControl_ : blank;
    title_->setText(own ? c.title : otherKindTitle(kind));
    const bool textBox = kind == ControlKind::genericTextBox || kind == ControlKind::pathTextBox;
    textBoxKindContainer_->setVisible(textBox);
    dropdownContainer_->setVisible(kind == ControlKind::dropdown);
    checkBoxContainer_->setVisible(kind == ControlKind::checkBox);
    if (textBox)
        showTextBoxKind(kind == ControlKind::pathTextBox);
    else {
        genericContainer_->hide();
        pathContainer_->hide();
    }
    text_->setText(c.text.value_or(QString()));
    placeholder_->setText(c.placeholder.value_or(QString()));
    dialogTypePopUp_->setCurrentIndex(int(c.dialogType));
    defaultDirectory_->setText(c.defaultDirectory.value_or(QString()));
    filename_->setText(c.filename.value_or(QString()));
    updateFilenameVisibility();
    filter_->setText(c.filter);
    checkedValue_->setText(c.checkedValue.value_or(QString()));
    uncheckedValue_->setText(c.uncheckedValue.value_or(QString()));
    checkQuietly(checkedByDefault_, c.defaultValue);
}

void EditCustomCommandUIControlsWindowController::showTextBoxKind(bool path)
{
    genericContainer_->setVisible(!path);
    pathContainer_->setVisible(path);
}

void EditCustomCommandUIControlsWindowController::updateFilenameVisibility()
{
    filenameContainer_->setVisible(dialogTypePopUp_->currentIndex() !=
                                   int(CustomCommandControl::DialogType::openDirectory));
}

void EditCustomCommandUIControlsWindowController::updateControlDescription()
{
    if (!selectedControl_)
        return;
    const auto position = std::find(controls_.begin(), controls_.end(), selectedControl_);
    const int number = position == controls_.end() ? 1 : int(position - controls_.begin()) + 1;
    CustomCommandHelpTexts::show(description_, CustomCommandHelpTexts::controlKindHeader(shownKind()),
                                 CustomCommandHelpTexts::controlKindBody(shownKind(), number));
}

void EditCustomCommandUIControlsWindowController::applyControlDetails()
{
    const int row = selectedRow();
    if (row < 0 || size_t(row) >= controls_.size())
        return;
    CustomCommandControlPtr control;
    switch (shownKind()) {
    case ControlKind::checkBox:
        control = CustomCommandControl::checkBox(title_->text(), checkedByDefault_->isChecked(), checkedValue_->text(),
                                                 uncheckedValue_->text());
        break;
    case ControlKind::dropdown:
        control = CustomCommandControl::dropdown(title_->text(), filter_->text());
        break;
    case ControlKind::genericTextBox:
        control = CustomCommandControl::genericTextBox(title_->text(), text_->text(), placeholder_->text());
        break;
    case ControlKind::pathTextBox:
        control = CustomCommandControl::pathTextBox(
            title_->text(), CustomCommandControl::DialogType(std::clamp(dialogTypePopUp_->currentIndex(), 0, 2)),
            defaultDirectory_->text(), filename_->text());
        break;
    }
    controls_[size_t(row)] = control;
    selectedControl_ = control;
    emit model_->dataChanged(model_->index(row), model_->index(row));
}

void EditCustomCommandUIControlsWindowController::controlTypePopUpButtonChanged()
{
    showControlDetails();
    updateControlDescription();
    applyControlDetails();
}

void EditCustomCommandUIControlsWindowController::textBoxTypePopUpButtonChanged()
{
    showTextBoxKind(textBoxKindPopUp_->currentIndex() == 1);
    updateControlDescription();
    applyControlDetails();
}

void EditCustomCommandUIControlsWindowController::dialogTypePopUpButtonChanged()
{
    updateFilenameVisibility();
    updateControlDescription();
    applyControlDetails();
}

void EditCustomCommandUIControlsWindowController::add(CustomCommandControlPtr control)
{
    controls_.push_back(std::move(control));
    model_->reload();
    selectRow(int(controls_.size()) - 1);
    applyControlDetails();
}

void EditCustomCommandUIControlsWindowController::addTextBoxControl(int tag)
{
    if (tag == 1)
        add(CustomCommandControl::pathTextBox(QStringLiteral("Path"), CustomCommandControl::DialogType::saveFile));
    else
        add(CustomCommandControl::genericTextBox(QStringLiteral("Text")));
}

void EditCustomCommandUIControlsWindowController::addDropdownControl(int tag)
{
    static const std::pair<const char*, const char*> kinds[] = {
        {"Local Branch", "refs/heads/"}, {"Remote branch", "refs/remotes/"}, {"Tag", "refs/tags/"}, {"Reference", "refs/"}};
    const auto& [title, filter] = kinds[std::clamp(tag, 0, 3)];
    add(CustomCommandControl::dropdown(QString::fromLatin1(title), QString::fromLatin1(filter)));
}

void EditCustomCommandUIControlsWindowController::addCheckBoxControl()
{
    add(CustomCommandControl::checkBox(QStringLiteral("Check Box"), false));
}

void EditCustomCommandUIControlsWindowController::removeSelectedItem()
{
    const int row = selectedRow();
    if (row < 0 || size_t(row) >= controls_.size())
        return;
    confirmRemoval(this, Confirmation::removalQuestion("control", controls_[size_t(row)]->title), [this, row] {
        if (size_t(row) >= controls_.size())
            return;
        controls_.erase(controls_.begin() + row);
        model_->reload();
        selectionChanged();
    });
}

bool EditCustomCommandUIControlsWindowController::moveControl(int source, int row)
{
    if (source < 0 || size_t(source) >= controls_.size() || row < 0 || size_t(row) > controls_.size())
        return false;
    const int destination = source < row ? row - 1 : row;
    if (destination == source)
        return false;
    CustomCommandControlPtr moved = controls_[size_t(source)];
    controls_.erase(controls_.begin() + source);
    controls_.insert(controls_.begin() + destination, moved);
    model_->reload();
    selectRow(destination);
    return true;
}

void EditCustomCommandUIControlsWindowController::submit()
{
    outControls = controls_;
    KrelSheetController::submit();
}

} // namespace krel
