#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace krel {

// F6 and Shift+F6 move the keys to the next or previous shown pane of a window, as in many desktop
// applications; a pane gets them back where they were when they left it.
class PaneFocusCycle : public QObject {
    Q_OBJECT
public:
    struct Pane {
        QPointer<QWidget> container;
        // Where the keys go the first time; the first control of the pane when none.
        QPointer<QWidget> firstTarget;
    };

    // The keys work anywhere inside `owner`; `panes` is asked each time, in order.
    PaneFocusCycle(QWidget* owner, std::function<std::vector<Pane>()> panes);

    void focusNextPane(bool backwards);

private:
    std::function<std::vector<Pane>()> panes_;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> lastFocus_; // pane, its focused control
};

} // namespace krel
