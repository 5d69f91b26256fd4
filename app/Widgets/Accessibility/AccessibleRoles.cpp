#include "Widgets/Accessibility/AccessibleRoles.h"

#include "Widgets/Accessibility/AccessibleComboBox.h"
#include "Widgets/Accessibility/AccessibleReach.h"
#include "Widgets/Accessibility/AccessibleTabBar.h"
#include "Widgets/Accessibility/ForwardingAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTabBar>

namespace krel::accessibility {

namespace {

const char* const tabProperty = "krelAccessibleTab";

class AccessibleTab : public QAccessibleWidget {
public:
    explicit AccessibleTab(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::PageTab) { }

    QString text(QAccessible::Text kind) const override
    {
        return accessibility::namedByLabel(QAccessibleWidget::text(kind), kind, *button());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = button()->isChecked();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && button()->isEnabled())
            button()->click();
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// The clear button Qt puts into a line edit has neither text nor name of its own.
class AccessibleClearButton : public QAccessibleWidget {
public:
    explicit AccessibleClearButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::PushButton) { }

    QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && text.isEmpty() ? QCoreApplication::translate("krel", "Clear") : text;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

// Our own windows and panes built on a plain widget: Qt gives windows the role of a pane's filler,
// and reads a pane focused while the control it hands the keys to has them.
class AccessibleWindow : public QAccessibleWidget {
public:
    explicit AccessibleWindow(QWidget* widget) : QAccessibleWidget(widget) { }

    QAccessible::Role role() const override
    {
        return widget()->isWindow() ? QAccessible::Window : QAccessibleWidget::role();
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Qt says a pane has the keys while the control it hands them to has them: a reader
        // would hear a nameless pane focused around that control.
        if (widget()->focusProxy())
            state.focused = false;
        return state;
    }
};

// A control the keys or the pointer can act on: its accessible actions stand in for them.
bool takesActions(const QWidget& widget)
{
    return !widget.isWindow() && (widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(&widget));
}

QAccessibleInterface* accessibleRoleFactory(const QString& className, QObject* object)
{
    if (QAccessibleInterface* reaching = reachingInterface(className, object))
        return reaching;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (!isMakingOwnInterface(widget) && takesActions(*widget)) {
        QAccessibleInterface* own = ownInterface(widget);
        return own ? new ForwardingAccessible(own) : nullptr;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->property(tabProperty).toBool())
        return new AccessibleTab(button);
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && className == QLatin1String("QLineEditIconButton"))
        return new AccessibleClearButton(button);
    if (auto* comboBox = qobject_cast<QComboBox*>(widget))
        return new AccessibleComboBox(comboBox);
    if (auto* tabBar = qobject_cast<QTabBar*>(widget))
        return new AccessibleTabBar(tabBar);
    // A plain widget that hands its keys on (a scroll area's viewport) among them.
    if ((className.startsWith(QLatin1String("krel::")) && widget->metaObject()->superClass() == &QWidget::staticMetaObject) ||
        (className == QLatin1String("QWidget") && widget->focusProxy()))
        return new AccessibleWindow(widget);
    return nullptr;
}

// A control's tooltip is its description to a reader unless it has one of its own, but Qt tells
// the desktop nothing when the tooltip changes: a reader that keeps what it was told would read
// the old words under the new name.
class TooltipNews : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only a shown control has been read; one still being built would be answered too soon.
        if (event->type() == QEvent::ToolTipChange && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isVisible()
            && static_cast<QWidget*>(watched)->accessibleDescription().isEmpty()) {
            QAccessibleEvent news(watched, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&news);
        }
        return false;
    }
};

} // namespace

void installFactoryBeneathRoles(QAccessible::InterfaceFactory factory)
{
    QAccessible::installFactory(factory);
    installRoles();
}

QString namedByLabel(QString text, QAccessible::Text kind, const QAbstractButton& button)
{
    if (kind == QAccessible::Name && text.isEmpty())
        text = button.text().remove(u'&');
    return text;
}

void nameSignButton(QAbstractButton* button, const QString& name)
{
    button->setAccessibleName(name);
    button->setToolTip(name);
}

void installRoles()
{
    // On top of the factories installed since, whose answers it stands in front of.
    QAccessible::removeFactory(accessibleRoleFactory);
    QAccessible::installFactory(accessibleRoleFactory);
    static const bool installed = (qApp->installEventFilter(new TooltipNews(qApp)), true);
    Q_UNUSED(installed);
    // The application's answer made before this factory came would leave the pop-ups out.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(qApp);
        made && !listsPopUps(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void markAsTab(QAbstractButton* button)
{
    button->setProperty(tabProperty, true);
    // Becoming checkable is news that Qt sends whether or not a reader listens, and making it
    // built and kept the button's answer as a check box: it is asked again.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button); made && made->role() != QAccessible::PageTab)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QWidget* announce(QWidget* source, const QString& text)
{
    // A tab in the background, or a window not shown yet, speaks of what the user does not see: on
    // the control with the keys it would read as news of what is shown. It keeps it for later.
    const bool shown = !source || source->isVisible();
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = shown && focus && source && focus->window() == source->window() ? focus : source;
    if (!target)
        return nullptr;
    // What the window said before is over: the control that carried it does not keep it.
    static QPointer<QWidget> lastTarget;
    static QString lastText;
    if (lastTarget && lastTarget != target && lastTarget->window() == target->window() &&
        lastTarget->accessibleDescription() == lastText)
        lastTarget->setAccessibleDescription(QString());
    lastTarget = target;
    lastText = text;
    // The same text again is still news: clear it first so that a reader hears the change.
    if (!text.isEmpty() && target->accessibleDescription() == text)
        target->setAccessibleDescription(QString());
    target->setAccessibleDescription(text);
    if (text.isEmpty() || !shown)
        return target;
    QAccessibleEvent alert(target, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    // Said once: the control keeps no stale message for the next time it has the focus.
    QObject::connect(qApp, &QApplication::focusChanged, target, [target](QWidget* old, QWidget*) {
        if (old != target)
            return;
        target->setAccessibleDescription(QString());
        QObject::disconnect(qApp, &QApplication::focusChanged, target, nullptr);
    });
    return target;
}

QPointer<QWidget> keysHandedOn(QWidget* region, const std::function<void()>& disable)
{
    const bool keysHere = region->isAncestorOf(QApplication::focusWidget());
    disable();
    QWidget* focus = QApplication::focusWidget();
    return keysHere && !region->isAncestorOf(focus) ? focus : nullptr;
}

void namePanelPopUps(QFileDialog* panel)
{
    const struct {
        const char* popUp;
        const char* label;
    } popUps[] = {{"lookInCombo", "lookInLabel"}, {"fileTypeCombo", "fileTypeLabel"}};
    for (const auto& [popUp, label] : popUps) {
        auto* shown = panel->findChild<QComboBox*>(QLatin1String(popUp));
        const auto* named = panel->findChild<QLabel*>(QLatin1String(label));
        if (shown && named)
            shown->setAccessibleName(named->text().remove(u'&').remove(u':').trimmed());
    }
    // The list of paths that completes what is typed takes the keys when it opens.
    for (QCompleter* completer : panel->findChildren<QCompleter*>())
        completer->popup()->setAccessibleName(QObject::tr("Matching paths"));
}

} // namespace krel::accessibility
