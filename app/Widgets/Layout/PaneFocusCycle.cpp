/*
 * Moves the focus among the panes of a window. Each move asks for the panes afresh through the
 * signal, keeps the shown ones with a control to focus, and notes the control being left. The
 * target is the remembered control, else the pane's first target, else its first control.
 * Receivers must fill the vector before the emit returns, so a queued connection would not do.
 */
#include "Widgets/Layout/PaneFocusCycle.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace krel {

bool PaneFocusCycle::takesKeys(const QWidget* widget)
{
    // StrongFocus and WheelFocus contain the TabFocus bit and pass too; ClickFocus and NoFocus do
    // not.
    return widget && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

QWidget* PaneFocusCycle::firstControl(QWidget* pane)
{
    if (takesKeys(pane))
        return pane;
    // The focus chain is a ring through the whole window, so widgets outside the pane are skipped
    // and the walk ends back at the pane.
    for (QWidget* widget = pane->nextInFocusChain(); widget && widget != pane; widget = widget->nextInFocusChain()) {
        if (pane->isAncestorOf(widget) && takesKeys(widget))
            return widget;
    }
    return nullptr;
}

PaneFocusCycle::PaneFocusCycle(QWidget* owner)
    : QObject(owner)
{
    for (const bool backwards : {false, true}) {
        auto* action = new QAction(owner);
        action->setShortcut(backwards ? QKeySequence(Qt::SHIFT | Qt::Key_F6) : QKeySequence(Qt::Key_F6));
        // From the toolbar too: it is no pane, and the keys go on to the first.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, backwards] { focusNextPane(backwards); });
        owner->addAction(action);
    }
}

void PaneFocusCycle::focusNextPane(bool backwards)
{
    std::vector<Pane> panes;
    emit panesRequested(&panes);
    std::vector<Pane> shown;
    for (const Pane& pane : panes) {
        if (pane.container && pane.container->isVisible() && firstControl(pane.container))
            shown.push_back(pane);
    }
    if (shown.empty())
        return;
    QWidget* focus = QApplication::focusWidget();
    const auto current = std::find_if(shown.begin(), shown.end(), [focus](const Pane& pane) {
        return focus && (pane.container == focus || pane.container->isAncestorOf(focus));
    });
    size_t next = 0;
    if (current != shown.end()) {
        const size_t at = size_t(current - shown.begin());
        // Drops entries of destroyed panes and this pane's old one, so that each pane has at most
        // one.
        std::erase_if(lastFocus_, [&](const auto& entry) { return !entry.first || entry.first == current->container; });
        lastFocus_.emplace_back(current->container, focus);
        // The size is added before 1 is taken off to keep the unsigned value from wrapping: back
        // from pane 0 of 3 is (0 + 3 - 1) % 3 = 2.
        next = backwards ? (at + shown.size() - 1) % shown.size() : (at + 1) % shown.size();
    } else if (backwards) {
        next = shown.size() - 1;
    }
    const Pane& target = shown[next];
    QWidget* control = nullptr;
    for (const auto& [pane, last] : lastFocus_) {
        if (pane == target.container && takesKeys(last) && target.container->isAncestorOf(last))
            control = last;
    }
    if (!control && takesKeys(target.firstTarget))
        control = target.firstTarget;
    // Finds one, since panes without such a control were left out above.
    if (!control)
        control = firstControl(target.container);
    control->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

} // namespace krel
