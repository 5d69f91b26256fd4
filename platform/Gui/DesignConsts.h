#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>

namespace krel {

// The fonts and colours of the design. Main thread: fonts need the font database.
class DesignConsts {
public:
    static QFont sidebarHeavyFont();
    static QFont sidebarFont();
    static QFont messageEditorFont();
    static QFont monospacedDigitFont();
    static QFont monospacedDigitSemiboldFont();
    static QFont monospacedDigitBoldFont();
    static QFont smallSystemFont();

    static const QList<QColor>& graphColors();
    static const QList<QPair<QColor, QColor>>& avatarGradients();
};

} // namespace krel
