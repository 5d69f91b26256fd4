#pragma once

#include <QObject>

class QWidget;

namespace krel {

// What the windows hear of the sheets: a window's repository items were given back, so that it
// disables again what its own content does not allow.
class SheetEvents : public QObject {
    Q_OBJECT
public:
    static SheetEvents& shared();

signals:
    void mainMenuItemsEnabled(QWidget* window);
};

} // namespace krel
