#pragma once

// What a screen reader is told of the focus, for the tests to ask.

#include "Widgets/Accessibility/FocusReports.h"
#include "ui/AccessibleNames.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace krel::test {

// The focus reports that reach the desktop's bridge, each with whether the control reported had
// the keys at that moment. Qt sends reports only while a reader listens, which it is told here.
class FocusReports {
public:
    struct Report {
        QPointer<QWidget> widget;
        QString said;
        bool true_;
    };

    FocusReports()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        current = this;
        // Beneath the application's own filter, where the bridge would be.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::installUpdateHandler(&record);
        accessibility::reportFocusOfKeysOnly();
    }

    ~FocusReports()
    {
        QAccessible::installUpdateHandler(nullptr);
        accessibility::reportFocusOfKeysOnly();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        current = nullptr;
    }

    void clear()
    {
        reports_.clear();
        descriptions_.clear();
    }

    // The description the desktop was last told of `widget` since the start or `clear()`.
    std::optional<QString> toldDescription(const QWidget* widget) const
    {
        const auto told = descriptions_.find(widget);
        return told == descriptions_.end() ? std::nullopt : std::optional(told->second);
    }

    // "said (class)" of each report from a control without the keys.
    QString untrue() const
    {
        QStringList said;
        for (const Report& report : reports_)
            if (!report.true_)
                said << report.said;
        return said.join(u", ");
    }

    // "said (class)" of each report from a control other than `widget`.
    QString otherThan(const QWidget* widget) const
    {
        QStringList said;
        for (const Report& report : reports_)
            if (report.widget != widget)
                said << report.said;
        return said.join(u", ");
    }

    // Whether `widget` was reported with the keys, read out with `text` in what was said.
    bool reportedSaying(const QWidget* widget, const QString& text) const
    {
        return std::any_of(reports_.begin(), reports_.end(), [&](const Report& report) {
            return report.true_ && report.widget == widget && report.said.contains(text);
        });
    }

    bool reported(const QWidget* widget) const
    {
        return std::any_of(reports_.begin(), reports_.end(),
                           [widget](const Report& report) { return report.true_ && report.widget == widget; });
    }

private:
    static void record(QAccessibleEvent* event)
    {
        if (!current)
            return;
        auto* widget = qobject_cast<QWidget*>(event->object());
        if (event->type() == QAccessible::DescriptionChanged && event->accessibleInterface())
            current->descriptions_[widget] = event->accessibleInterface()->text(QAccessible::Description);
        if (event->type() != QAccessible::Focus)
            return;
        QWidget* window = widget ? widget->window() : nullptr;
        const bool keys = widget && widget == QApplication::focusWidget() && widget->isVisible()
                          && (window == QApplication::activeWindow() || window == QApplication::activePopupWidget());
        QAccessibleInterface* reported = event->accessibleInterface();
        current->reports_.push_back(
            {widget, (reported ? reported->text(QAccessible::Name) : QString()) + QStringLiteral(" (") + describeWidget(widget) + u')',
             keys});
    }

    static inline FocusReports* current = nullptr;
    std::vector<Report> reports_;
    std::map<const QWidget*, QString> descriptions_;
};

} // namespace krel::test
