#include "Widgets/Labels/LinkLabelKeys.h"

#include "Widgets/TextFields/ReferenceTextField.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace krel {

namespace {

void sendKey(QObject* receiver, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &press);
}

} // namespace

void LinkLabelKeys::install(QWidget* root)
{
    static auto* keys = new LinkLabelKeys;
    // Every label: a link may be set after the sheet opened.
    for (QLabel* label : root->findChildren<QLabel*>())
        label->installEventFilter(keys);
    for (ReferenceTextField* field : root->findChildren<ReferenceTextField*>())
        field->setFocusPolicy(Qt::TabFocus);
}

bool LinkLabelKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || !(label->textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
        return false;
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab inside a label selects its first link.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            selectingLink_ = true;
            sendKey(label, Qt::Key_Tab);
            selectingLink_ = false;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || selectingLink_)
        return false;
    auto* press = static_cast<QKeyEvent*>(event);
    if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (press->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The window moves on from the label as a whole, past the links inside it.
        QCoreApplication::sendEvent(label->window(), press);
        return true;
    case Qt::Key_Space:
        if (!label->hasSelectedText())
            return false;
        // The label itself follows a link on Return only.
        sendKey(label, Qt::Key_Return);
        return true;
    default:
        return false;
    }
}

} // namespace krel
