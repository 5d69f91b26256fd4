/*
 * Builds a filter field from an icon, a frameless line edit and a clear button, and paints the
 * rounded box around them itself. Typing reaches the virtual textDidChange(), which updates the
 * button and icon and then emits the change; an event filter on the line edit turns Return, Escape
 * and Down into submit, clear and menu. The search variant swaps the icon for a drop-down button
 * and adds a busy indicator, overriding the same hooks.
 */
#include "Widgets/TextFields/FilterTextField.h"

#include "Appearance/Theme.h"
#include "Appearance/ThemeColorRoles.h"
#include "Widgets/Menus/SearchDropdownButton.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

namespace krel {

namespace {
QPixmap searchPixmap(bool on)
{
    return Theme::image(on ? QStringLiteral("SidebarSearchOnIcon") : QStringLiteral("SidebarSearchIcon"))
        .pixmap(12, 12);
}
} // namespace

FilterTextField::FilterTextField(QWidget* parent)
    : FilterTextField(parent, 20)
{
}

// The leading is the x position where the text starts; a subclass passes a larger one to make room
// for a wider control in front of it.
FilterTextField::FilterTextField(QWidget* parent, int textFieldLeading)
    : QWidget(parent)
    , textFieldLeading_(textFieldLeading)
    , iconImageView_(new QLabel(this))
    , textField_(new TextFieldWithFirstResponderEvent(this))
    , cancelButton_(new QToolButton(this))
{
    iconImageView_->setPixmap(searchPixmap(false));
    QFont font = textField_->font();
    font.setPixelSize(12);
    textField_->setFont(font);
    textField_->setFrame(false);
    textField_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = textField_->palette();
    // Lets the background drawn in paintEvent() show through, rounded corners included.
    clear.setColor(QPalette::Base, Qt::transparent);
    textField_->setPalette(clear);
    textField_->installEventFilter(this);
    updatePlaceholder();
    cancelButton_->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    cancelButton_->setAutoRaise(true);
    // Clicking the button must not take the keyboard focus from the text.
    cancelButton_->setFocusPolicy(Qt::NoFocus);
    cancelButton_->setIconSize({ 12, 12 });
    cancelButton_->setAccessibleName(tr("Clear"));
    cancelButton_->hide();
    connect(cancelButton_, &QToolButton::clicked, this, &FilterTextField::clearFilter);
    // textEdited fires for the user's typing but not for setText() or clear(), so code that
    // changes the text has to call textDidChange() itself, as clearFilter() does. The lambda makes
    // a virtual call, so a subclass's override runs.
    connect(textField_, &QLineEdit::textEdited, this, [this] { textDidChange(); });
    connect(textField_, &TextFieldWithFirstResponderEvent::becameFirstResponder, this, [this] {
        // Text set from code does not show the button; gaining the focus catches up here.
        if (!textField_->text().isEmpty())
            cancelButton_->show();
        // The background depends on the focus, so a focus change needs a repaint.
        update();
    });
    connect(textField_, &TextFieldWithFirstResponderEvent::resignedFirstResponder, this, [this] {
        if (textField_->text().isEmpty())
            cancelButton_->hide();
        update();
    });
    // Focus given to the whole field lands in the line edit.
    setFocusProxy(textField_);
}

QSize FilterTextField::sizeHint() const
{
    return { 160, 22 };
}

void FilterTextField::setPlaceholderString(const std::optional<QString>& placeholder)
{
    placeholderString_ = placeholder;
    updatePlaceholder();
}

void FilterTextField::updatePlaceholder()
{
    textField_->setPlaceholderText(placeholderString_.value_or(QString()));
    // The placeholder is all a screen reader has to name the field by.
    textField_->setAccessibleName(placeholderString_.value_or(tr("Filter")));
    setThemeColor(textField_, QPalette::PlaceholderText, Theme::shared().filterFieldPlaceholderColor);
}

void FilterTextField::showClearButtonForText()
{
    cancelButton_->setVisible(!textField_->text().isEmpty());
}

void FilterTextField::textDidChange()
{
    showClearButtonForText();
    iconImageView_->setPixmap(searchPixmap(!textField_->text().isEmpty()));
    emit filterTextFieldDidChange(this);
}

void FilterTextField::clearFilter()
{
    // The order matters to listeners: the cancel signal still finds the old text, the change
    // signal sent by textDidChange() finds it empty, and the submit comes last.
    emit filterTextFieldDidCancel();
    textField_->clear();
    // Clearing is no edit: the clear button and the icon follow the empty text here.
    textDidChange();
    emit filterTextFieldDidSubmit();
}

bool FilterTextField::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the key from the line edit, so its own handling of Return, such as
    // returnPressed, does not run. Down is swallowed even where showDropdownMenu() does nothing.
    if (watched == textField_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit filterTextFieldDidSubmit();
            return true;
        case Qt::Key_Escape:
            clearFilter();
            return true;
        case Qt::Key_Down:
            showDropdownMenu();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FilterTextField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    iconImageView_->setGeometry(6, 5, 12, 12);
    // At the hinted width of 160 and a leading of 20 the text spans 20 to 140, and the clear
    // button below spans 143 to 155.
    textField_->setGeometry(textFieldLeading_, 3, width() - textFieldLeading_ - 20, height() - 5);
    cancelButton_->setGeometry(width() - 17, 5, 12, 12);
}

void FilterTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    painter.setClipPath(path);
    // An empty field without the focus gets just the border.
    if (textField_->hasFocus() || !textField_->text().isEmpty())
        painter.fillPath(path, palette().color(QPalette::Base));
    // Twice the width: the clip keeps the inner half.
    painter.strokePath(path, QPen(Theme::shared().controlBorderColor.color(palette()), 2));
}

SearchTextField::SearchTextField(QWidget* parent)
    : FilterTextField(parent, 26)
    , dropdownButton_(new SearchDropdownButton(this))
    , busyIndicator_(new QProgressBar(this))
{
    // A range of 0 to 0 makes the progress bar show busy instead of a percentage.
    busyIndicator_->setRange(0, 0);
    busyIndicator_->setTextVisible(false);
    busyIndicator_->hide();
    // The drop-down button draws the magnifier here; see textDidChange().
    iconImageView()->hide();
}

void SearchTextField::resizeEvent(QResizeEvent* event)
{
    // The base class places the shared children first. The button then ends at 26, the leading
    // passed to the constructor.
    FilterTextField::resizeEvent(event);
    dropdownButton_->setGeometry(4, 3, 22, 16);
    busyIndicator_->setGeometry(width() - 34, 5, 12, 12);
}

// Replaces the base version without calling it, since the icon is a member of the button here; so
// it has to update the clear button and emit the change itself.
void SearchTextField::textDidChange()
{
    showClearButtonForText();
    dropdownButton_->searchImage = Theme::image(
        textField()->text().isEmpty() ? QStringLiteral("SidebarSearchIcon") : QStringLiteral("SidebarSearchOnIcon"));
    dropdownButton_->update();
    emit filterTextFieldDidChange(this);
}

void SearchTextField::showDropdownMenu()
{
    // popup() returns at once instead of waiting for a choice. A button without a menu shows
    // nothing.
    if (QMenu* menu = dropdownButton_->menu())
        menu->popup(dropdownButton_->mapToGlobal(QPoint(0, dropdownButton_->height())));
}

} // namespace krel
