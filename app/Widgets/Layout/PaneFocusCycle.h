#pragma once

#include <QObject>
#include <QPointer>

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

    // The keys work anywhere in `owner`'s window while `owner` shows.
    explicit PaneFocusCycle(QWidget* owner);

    void focusNextPane(bool backwards);

    // Whether Tab stops at `widget`: shown, enabled and taking the keys by Tab.
    static bool takesKeys(const QWidget* widget);
    // The first shown control in `pane` that Tab stops at (the pane itself first); null for none.
    static QWidget* firstControl(QWidget* pane);

signals:
    // Asked at each move: the window's panes, in order.
    void panesRequested(std::vector<krel::PaneFocusCycle::Pane>* panes);

private:
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> lastFocus_; // pane, its focused control
};

} // namespace krel
