#pragma once

#include "Widgets/TextFields/ThemedTextField.h"

namespace krel {

// A text field that tells when it gains and loses the keyboard focus.
class TextFieldWithFirstResponderEvent : public ThemedTextField {
    Q_OBJECT
public:
    using ThemedTextField::ThemedTextField;

signals:
    void becameFirstResponder();
    void resignedFirstResponder();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace krel
