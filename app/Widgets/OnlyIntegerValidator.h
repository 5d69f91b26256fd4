#pragma once

#include <QValidator>

// Accepts an empty text or one integer (an optional sign, blanks around it); refuses the rest with a beep.
class OnlyIntegerValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
