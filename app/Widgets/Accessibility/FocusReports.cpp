#include "Widgets/Accessibility/FocusReports.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace krel::accessibility {

namespace {

QAccessible::UpdateHandler passedOn = nullptr;

void report(QAccessibleEvent* event);

// Qt asks the handler instead of the platform, so the platform is reached by asking Qt again
// without one.
void passOn(QAccessibleEvent* event)
{
    if (passedOn) {
        passedOn(event);
        return;
    }
    // Qt has already brought its tables' cells up to date for this one, which asking again would
    // do twice; the desktop's bridge takes nothing from it.
    if (event->type() == QAccessible::TableModelChanged)
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&report);
}

// A list that takes the keys is heard by its current row, as when the row changes: told of the
// list alone, a reader says "Commits table", not which commit the keys are on.
void reportCurrentRow(const QAccessibleEvent& event)
{
    auto* view = qobject_cast<QAbstractItemView*>(event.object());
    if (!view || event.child() >= 0 || !view->currentIndex().isValid())
        return;
    const QModelIndex current = view->currentIndex();
    // The view's own report of a new current row, with the row unchanged and without its scroll
    // to the row: a list the user scrolled away from stays where it is.
    const bool autoScroll = view->hasAutoScroll();
    view->setAutoScroll(false);
    QMetaObject::invokeMethod(view, "currentChanged", Q_ARG(QModelIndex, current), Q_ARG(QModelIndex, current));
    view->setAutoScroll(autoScroll);
}

void report(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::Focus) {
        passOn(event);
        return;
    }
    if (!hasTheKeys(event->object()))
        return;
    passOn(event);
    reportCurrentRow(*event);
}

QWidget* widgetOfWindow(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (window && widget->windowHandle() == window)
            return widget;
    return nullptr;
}

// Qt ignores the desktop's hand-over of the keys while a pop-up is open; once the last one has
// closed, the window the desktop gave them to becomes the active one.
class PopUpEnd : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            QTimer::singleShot(0, this, &activateWindowWithTheKeys);
        return false;
    }

private:
    static void activateWindowWithTheKeys()
    {
        if (QApplication::activePopupWidget())
            return;
        QWidget* window = widgetOfWindow(QGuiApplication::focusWindow());
        if (window && window->isVisible() && QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }
};

} // namespace

bool hasTheKeys(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (!widget)
        return true;
    if (!widget->isVisible())
        return false;
    // Menus and completion lists move their own highlight while the keys stay beneath them.
    if (QWidget* popUp = QApplication::activePopupWidget())
        return widget->window() == popUp;
    return widget == QApplication::focusWidget() && widget->window() == QApplication::activeWindow();
}

bool takeKeysFrom(QWidget* region)
{
    QWidget* focus = QApplication::focusWidget();
    if (!region || !focus || (focus != region && !region->isAncestorOf(focus)))
        return false;
    focus->clearFocus();
    return true;
}

void reportFocusOfKeysOnly()
{
    static PopUpEnd* popUpEnd = [] {
        auto* filter = new PopUpEnd(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(popUpEnd);
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&report);
    if (previous != &report)
        passedOn = previous;
}

} // namespace krel::accessibility
