#include "Widgets/Layout/SlidingFilterPanel.h"

#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>

namespace krel {

SlidingFilterPanel::SlidingFilterPanel(QWidget* owner)
    : QWidget(owner)
    , filterTextField_(new FilterTextField(this))
    , animation_(new QPropertyAnimation(this, "maximumHeight", this))
    , updateFilter_(filterDelaySeconds, [this](const QString& text) { emit filterChanged(text); })
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(filterTextField_);
    setMaximumHeight(0);
    // A closed panel is hidden, not just flat: its field would still take Tab and swallow what is typed.
    hide();
    animation_->setDuration(150);
    connect(animation_, &QPropertyAnimation::finished, this, [this] {
        if (!isOpen())
            hide();
    });
    filterTextField_->setPlaceholderString(tr("Filter"));
    connect(filterTextField_, &FilterTextField::filterTextFieldDidChange, this,
            [this](FilterTextField* field) { updateFilter_.schedule(field->textField()->text()); });
    connect(filterTextField_, &FilterTextField::filterTextFieldDidCancel, this, &SlidingFilterPanel::close);

    owner->installEventFilter(this);
}

bool SlidingFilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The window's Find shares the key, and Qt runs neither of two shortcuts on one key: while
    // the keys are in the owner, the key is the panel's.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Find)) {
        if (event->type() == QEvent::KeyPress)
            open();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SlidingFilterPanel::slideTo(int height)
{
    panelHeight_ = height;
    if (isOpen())
        show();
    animation_->stop();
    animation_->setStartValue(maximumHeight());
    animation_->setEndValue(height);
    animation_->start();
}

void SlidingFilterPanel::open()
{
    if (!isOpen())
        slideTo(openHeight);
    filterTextField_->textField()->setFocus(Qt::OtherFocusReason);
}

void SlidingFilterPanel::close()
{
    if (!isOpen())
        return;
    slideTo(0);
    emit closed();
}

void SlidingFilterPanel::toggle()
{
    if (isOpen())
        filterTextField_->clearFilter();
    else
        open();
}

bool SlidingFilterPanel::cancelOnEscape(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape || !isOpen())
        return false;
    filterTextField_->clearFilter();
    return true;
}

} // namespace krel
