/*
 * Builds the text field and the path field with its chooser button. A click on the button goes
 * through buttonPressed(), which opens the dialog that dialogType names at that moment, so the
 * type may be changed after construction. Each dialog starts from the path in the field, if there
 * is one, and runs modally; the field is written only when the dialog is accepted with a
 * selection.
 */
#include "Widgets/TextViews/TextBoxes.h"

#include "Appearance/Theme.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace krel {

namespace {
// The parent owns the field, so neither box deletes it.
QLineEdit* makeField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = field->font();
    font.setPixelSize(12);
    field->setFont(font);
    return field;
}
} // namespace

GenericTextBox::GenericTextBox(QWidget* parent)
    : QWidget(parent)
    , textField_(makeField(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textField_);
}

PathTextBox::PathTextBox(QWidget* parent)
    : QWidget(parent)
    , textField_(makeField(this))
    , button_(new QToolButton(this))
{
    button_->setIcon(Theme::image(QStringLiteral("Folder")));
    button_->setFixedWidth(26);
    connect(button_, &QToolButton::clicked, this, &PathTextBox::buttonPressed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 1, 0);
    layout->setSpacing(3);
    layout->addWidget(textField_);
    layout->addWidget(button_);
}

std::optional<QString> PathTextBox::startPath() const
{
    // A path, not a URL: spaces and "#" are ordinary characters of a file name.
    QString path = textField_->text();
    if (path.isEmpty())
        return std::nullopt;
    // Only the user's own "~" is expanded: "~/src" becomes the home path plus "/src", while
    // "~name/src" stays as typed.
    if (path == u"~" || path.startsWith(u"~/"))
        path = QDir::homePath() + path.mid(1);
    return path;
}

void PathTextBox::buttonPressed()
{
    switch (dialogType) {
    case DialogType::SaveFile:
        showSavePanel();
        break;
    case DialogType::OpenFile:
        showOpenFilePanel();
        break;
    case DialogType::OpenDirectory:
        showOpenDirectoryPanel();
        break;
    }
}

void PathTextBox::showOpenFilePanel()
{
    QFileDialog panel(this);
    panel.setFileMode(QFileDialog::ExistingFile);
    // Adds hidden entries to the dialog's default filter, so that dot files can be chosen.
    panel.setFilter(panel.filter() | QDir::Hidden);
    if (const auto path = startPath())
        panel.setDirectory(*path);
    if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
        textField_->setText(panel.selectedFiles().first());
}

void PathTextBox::showOpenDirectoryPanel()
{
    QFileDialog panel(this);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    if (const auto path = startPath())
        panel.setDirectory(*path);
    if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
        textField_->setText(panel.selectedFiles().last());
}

void PathTextBox::showSavePanel()
{
    QFileDialog panel(this);
    panel.setAcceptMode(QFileDialog::AcceptSave);
    const auto path = startPath();
    // The path is split into folder and name: "/a/b.txt" opens "/a" with "b.txt" filled in. The
    // file need not exist, as only the string is taken apart. An empty field gives the home folder
    // and "untitled".
    panel.setDirectory(path ? QFileInfo(*path).absolutePath() : QDir::homePath());
    panel.selectFile(path ? QFileInfo(*path).fileName() : QStringLiteral("untitled"));
    if (panel.exec() == QDialog::Accepted && !panel.selectedFiles().isEmpty())
        textField_->setText(panel.selectedFiles().first());
}

} // namespace krel
