#include "Widgets/OnlyIntegerValidator.h"

#include <QApplication>
#include <QRegularExpression>

QValidator::State OnlyIntegerValidator::validate(QString& input, int&) const
{
    static const QRegularExpression integer(QStringLiteral(R"(^\s*[+-]?\d+\s*$)"));
    if (input.isEmpty() || integer.match(input).hasMatch())
        return Acceptable;
    // A lone sign is on its way to a number.
    if (input.trimmed() == u"-" || input.trimmed() == u"+")
        return Intermediate;
    QApplication::beep();
    return Invalid;
}
