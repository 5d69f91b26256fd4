#pragma once

#include <QString>

class QLabel;

namespace krel {

// Text from outside, a hosting service's above all, shown as written: a "<b>" in it is two
// characters to read, never markup, in a label or a tooltip.
void showAsWritten(QLabel* label);
QString asWrittenToolTip(const QString& text);

} // namespace krel
