#pragma once

#include <QWidgetAction>

#include <functional>

class QMenu;

namespace krel {

// A section title inside a menu: a row of small grey text that cannot be chosen. With a help
// handler the row ends in a question-mark button that runs it.
class HeaderMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    HeaderMenuItem(const QString& title, QObject* parent, const std::function<void()>& help = {});
};

// Appends a header row to the menu.
HeaderMenuItem* addHeaderItem(QMenu* menu, const QString& title, const std::function<void()>& help = {});

} // namespace krel
