#pragma once

// What of a window the user cannot see: its frame or a button past the screen's free area, a
// button or picture cut by what holds it. What a scroll area holds scrolls into sight.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace krel::test {

inline QStringList outOfSight(QWidget* window)
{
    const QRect screen = window->screen()->availableGeometry();
    QStringList out;
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        out << QStringLiteral("the window (%1,%2 %3x%4)").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool picture = label && !label->pixmap().isNull();
        if ((!button && !picture) || widget->window() != window || !widget->isVisibleTo(window))
            continue;
        bool scrolls = false;
        bool cut = false;
        for (QWidget* above = widget->parentWidget(); above && !above->isWindow(); above = above->parentWidget()) {
            scrolls = scrolls || qobject_cast<QAbstractScrollArea*>(above);
            cut = cut || !above->rect().contains(QRect(widget->mapTo(above, QPoint()), widget->size()));
        }
        const QRect onScreen(widget->mapToGlobal(QPoint()), widget->size());
        const bool squeezed = button && widget->width() < widget->minimumSizeHint().width() / 2;
        if (!scrolls && (cut || squeezed || !screen.contains(onScreen)))
            out << QString::fromLatin1(widget->metaObject()->className()) + " '" + (button ? button->text() : QStringLiteral("picture")) + "'";
    }
    return out;
}

} // namespace krel::test
