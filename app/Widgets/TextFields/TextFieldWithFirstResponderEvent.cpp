/*
 * Turns focus changes into signals, each sent after the base class has handled the event.
 */
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"

namespace krel {

void TextFieldWithFirstResponderEvent::focusInEvent(QFocusEvent* event)
{
    ThemedTextField::focusInEvent(event);
    emit becameFirstResponder();
}

void TextFieldWithFirstResponderEvent::focusOutEvent(QFocusEvent* event)
{
    ThemedTextField::focusOutEvent(event);
    emit resignedFirstResponder();
}

} // namespace krel
