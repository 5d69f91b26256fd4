#pragma once

#include <QWidgetAction>

class QMenu;

namespace krel {

// A section title inside a menu: a row of small grey text that cannot be chosen.
class HeaderMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    HeaderMenuItem(const QString& title, QObject* parent);
};

// Appends a header row to the menu.
HeaderMenuItem* addHeaderItem(QMenu* menu, const QString& title);

} // namespace krel
