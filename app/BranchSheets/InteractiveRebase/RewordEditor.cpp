/*
 * Edits a commit message in a pop-up and ends with one of two signals, submitted or canceled.
 * Save, Cancel and Escape all go through close(), and answered_ tells closeEvent whether Save has
 * already spoken.
 */
#include "BranchSheets/InteractiveRebase/RewordEditor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace krel {

RewordEditor::RewordEditor(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    // Closing deletes the editor, so a receiver of submitted has to read message() in its handler
    // and not keep the pointer for later.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    subjectField = new QLineEdit(this);
    subjectField->setPlaceholderText(tr("Subject"));
    descriptionField = new QPlainTextEdit(this);
    descriptionField->setPlaceholderText(tr("Description"));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* save = new QPushButton(tr("Save"), this);
    save->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addWidget(subjectField);
    column->addWidget(descriptionField, 1);
    column->addLayout(buttons);
    resize(420, 220);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(save, &QPushButton::clicked, this, [this] {
        // Set before close(), or closeEvent would emit canceled right after submitted.
        answered_ = true;
        emit submitted();
        close();
    });
    // A plain QWidget has no default button handling as QDialog has, so Enter in the subject
    // reaches Save through this connection. Enter in the description starts a new line.
    connect(subjectField, &QLineEdit::returnPressed, save, &QPushButton::click);
}

void RewordEditor::setMessage(const QString& message)
{
    // For "Fix crash\n\nOn empty input" the break is at 9: the subject is "Fix crash" and the
    // rest, trimmed, "On empty input". Without a break `end` is -1, and left(-1) returns the whole
    // text.
    const qsizetype end = message.indexOf(u'\n');
    subjectField->setText(message.left(end));
    descriptionField->setPlainText(end < 0 ? QString() : message.mid(end + 1).trimmed());
}

QString RewordEditor::message() const
{
    // Trimming keeps a description of mere blanks from adding an empty line and nothing after it.
    // A message "A\nB" comes back from setMessage as "A\n\nB".
    const QString description = descriptionField->toPlainText().trimmed();
    return description.isEmpty() ? subjectField->text() : subjectField->text() + "\n\n" + description;
}

void RewordEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RewordEditor::closeEvent(QCloseEvent* event)
{
    // Covers Cancel, Escape and a click outside the pop-up alike. The flag is set before the
    // signal, so a second close event cannot cancel twice.
    if (!answered_) {
        answered_ = true;
        emit canceled();
    }
    QWidget::closeEvent(event);
}

} // namespace krel
