#pragma once

#include <QLineEdit>
#include <QString>

#include <optional>

namespace krel {

// A whole number as typed: an optional sign and decimal digits, no blanks; nothing otherwise.
inline std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok && text.trimmed() == text ? std::optional(value) : std::nullopt;
}

// Marks a field whose text is not stored, with the reason as its tool tip; nothing clears it.
inline void markFieldInvalid(QLineEdit* field, const std::optional<QString>& problem)
{
    field->setStyleSheet(problem ? QStringLiteral("QLineEdit { border: 1px solid #d33; }") : QString());
    field->setToolTip(problem.value_or(QString()));
}

} // namespace krel
