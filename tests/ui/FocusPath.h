#pragma once

// Where the keys land on their way, for the tests to ask: each control given them while it lives.

#include "ui/AccessibleNames.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace krel::test {

class FocusPath {
public:
    FocusPath()
    {
        QObject::connect(qApp, &QApplication::focusChanged, &context_, [this](QWidget*, QWidget* now) {
            // A window holding the keys itself (a sheet while its work runs) is no stop of the path.
            if (now && !now->isWindow())
                landings_.push_back({now, said(now), now->isVisible() && now->isEnabled()});
        });
    }

    void clear() { landings_.clear(); }

    // Each control landed on since the start or `clear()`, as "name (class)", hidden or disabled
    // ones marked so.
    QString landings() const
    {
        QStringList said;
        for (const Landing& landing : landings_)
            said << landing.said + (landing.shown ? QString() : QStringLiteral(" hidden or disabled"));
        return said.join(QStringLiteral(" → "));
    }

    // The landings off a shown control of `area`: hidden, disabled, gone since, or elsewhere.
    QString strays(const QWidget* area) const
    {
        QStringList said;
        for (const Landing& landing : landings_)
            if (!landing.shown || !landing.widget || !area->isAncestorOf(landing.widget))
                said << landing.said;
        return said.join(QStringLiteral(" → "));
    }

    static QString said(const QWidget* widget)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        return (accessible ? accessible->text(QAccessible::Name) : QString()) + QStringLiteral(" (") + describeWidget(widget) + u')';
    }

private:
    struct Landing {
        QPointer<QWidget> widget;
        QString said;
        bool shown;
    };
    QObject context_;
    std::vector<Landing> landings_;
};

// The rows and cells the accessibility tree under `root` reads as focused.
inline void collectFocused(QAccessibleInterface* node, QStringList& focused, int depth = 0)
{
    if (!node || depth > 64 || node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    const bool item = role == QAccessible::Cell || role == QAccessible::Row || role == QAccessible::ListItem
                      || role == QAccessible::TreeItem;
    if (item && node->state().focused)
        focused << node->text(QAccessible::Name) + QStringLiteral(" (role ") + QString::number(node->role()) + u')';
    for (int i = 0; i < node->childCount(); ++i)
        collectFocused(node->child(i), focused, depth + 1);
}

inline QStringList focusedItemsInTree(QWidget* root)
{
    QStringList focused;
    collectFocused(QAccessible::queryAccessibleInterface(root), focused);
    return focused;
}

} // namespace krel::test
