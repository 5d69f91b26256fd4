#pragma once

#include <QObject>

namespace krel {

// What every window hears of the sheets: the main menus' repository items were given back, so
// that each window disables again what its own content does not allow.
class SheetEvents : public QObject {
    Q_OBJECT
public:
    static SheetEvents& shared();

signals:
    void mainMenuItemsEnabled();
};

} // namespace krel
