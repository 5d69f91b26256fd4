#pragma once

#include <QString>
#include <QToolTip>

namespace krel {

// For views whose parts each have a tooltip of their own: a part without one hides the tooltip
// another part showed.
inline void showToolTipText(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, widget);
}

} // namespace krel
