/*
 * Shows the repository name in a line edit that reads as a label until beginEditing turns it into
 * a real field. editing_ separates the two states: while it is set, showTitle leaves the field
 * alone. title_ holds the whole name, the field perhaps a shortened one. Both ways out go through
 * finishEditing, but only a commit emits editingEnded.
 */
#include "Sidebar/Navigation/SidebarRepositoryTitleTableCellView.h"

#include "Widgets/TextFields/ReferenceTextField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace krel {

SidebarRepositoryTitleTableCellView::SidebarRepositoryTitleTableCellView(QWidget* parent)
    : QWidget(parent), parentTextField_(new ReferenceTextField(this)), textField_(new QLineEdit(this)),
      button_(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setSpacing(0);
    parentTextField_->setObjectName(QStringLiteral("parentTextField"));
    layout->addWidget(parentTextField_);
    textField_->setObjectName(QStringLiteral("titleTextField"));
    textField_->setAccessibleName(tr("Repository Name"));
    textField_->setReadOnly(true);
    textField_->setFrame(false);
    textField_->setFocusPolicy(Qt::NoFocus);
    setTitleLook(true);
    textField_->installEventFilter(this);
    QFont font = textField_->font();
    font.setBold(true);
    textField_->setFont(font);
    layout->addWidget(textField_, 1);
    button_->setObjectName(QStringLiteral("titleMenuButton"));
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setAutoRaise(true);
    button_->setArrowType(Qt::DownArrow);
    button_->setAccessibleName(tr("Repository Menu"));
    button_->setToolTip(tr("Repository Menu"));
    button_->setMenu(new QMenu(button_));
    layout->addWidget(button_);
    // Qt sends editingFinished on Return and also when the field loses focus, so clicking into
    // another field commits too.
    connect(textField_, &QLineEdit::editingFinished, this, [this] { finishEditing(true); });
}

void SidebarRepositoryTitleTableCellView::setTitle(const QString& title)
{
    title_ = title;
    showTitle();
}

void SidebarRepositoryTitleTableCellView::showTitle()
{
    if (editing_)
        return;
    // A field scrolled to its end would cut the start of a long name, with nothing to say so.
    const int room = textField_->contentsRect().width() - textField_->textMargins().left()
                     - textField_->textMargins().right() - 4;
    // A very narrow field makes `room` negative; it then counts as 0.
    const QString shown = textField_->fontMetrics().elidedText(title_, Qt::ElideRight, std::max(0, room));
    textField_->setText(shown);
    textField_->setCursorPosition(0);
    textField_->setToolTip(shown == title_ ? QString() : title_);
}

void SidebarRepositoryTitleTableCellView::beginEditing(const QString& text)
{
    // Set before the text, so that a resize from here on can't replace it with the shortened
    // title.
    editing_ = true;
    textField_->setToolTip(QString());
    textField_->setText(text);
    textField_->setReadOnly(false);
    setTitleLook(false);
    textField_->setFocusPolicy(Qt::StrongFocus);
    textField_->setFocus();
    // The caret goes behind the text with nothing selected, so typing adds to the name instead of
    // replacing it.
    textField_->deselect();
    textField_->end(false);
}

void SidebarRepositoryTitleTableCellView::finishEditing(bool commit)
{
    // One edit can report its end twice, on Return and again on losing focus; the second report
    // stops here.
    if (!editing_)
        return;
    // Has to be cleared before clearFocus below, whose editingFinished would otherwise commit a
    // cancelled edit, and before showTitle, which does nothing while it is set.
    editing_ = false;
    const QString text = textField_->text();
    textField_->setReadOnly(true);
    setTitleLook(true);
    textField_->setFocusPolicy(Qt::NoFocus);
    // The typed name shows until the rename brings the new title.
    if (commit)
        title_ = text;
    else
        textField_->clearFocus();
    showTitle();
    // Comes last, so a receiver finds the field back in its title state and can set a new title.
    if (commit)
        emit editingEnded(text);
}

void SidebarRepositoryTitleTableCellView::setTitleLook(bool title)
{
    // Only the background is the field's own: every other colour follows the appearance. (A style
    // sheet would fix the text colour of the appearance at hand.)
    QPalette palette;
    if (title)
        palette.setBrush(QPalette::Base, Qt::transparent);
    textField_->setPalette(palette);
}

bool SidebarRepositoryTitleTableCellView::eventFilter(QObject* watched, QEvent* event)
{
    // The room for the name has changed, so it is shortened anew.
    if (watched == textField_ && event->type() == QEvent::Resize)
        showTitle();
    if (watched == textField_ && event->type() == QEvent::KeyPress && editing_
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        finishEditing(false);
        // The key is used up here and does not reach the field.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace krel
