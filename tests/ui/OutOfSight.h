#pragma once

// What of a window the user cannot see: its frame or a button past the screen's free area, a
// button or picture cut by what holds it, text cut. What a scroll area holds scrolls into sight.

#include <QAbstractButton>
#include <QDialog>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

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

// The labels and buttons whose text does not fit them, neither wrapped to fit nor cut with the
// whole of it in reach (its tooltip, its accessible name), and the labels whose lines are cut below.
inline QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const QString text = label ? label->text() : button ? button->text().remove(u'&') : QString();
        if (text.isEmpty() || (label && !label->pixmap().isNull()) || widget->window() != window
            || !widget->isVisibleTo(window))
            continue;
        bool scrolls = false;
        for (QWidget* above = widget->parentWidget(); above && !above->isWindow(); above = above->parentWidget())
            scrolls = scrolls || qobject_cast<QAbstractScrollArea*>(above);
        if (scrolls)
            continue;
        const bool wraps = label && label->wordWrap();
        const bool wide = wraps ? label->minimumSizeHint().width() <= label->width() : widget->sizeHint().width() <= widget->width();
        // Lines cut off below are lost whatever gave way across.
        const bool high = !label || (wraps ? label->heightForWidth(label->width()) : label->sizeHint().height()) <= label->height();
        const bool inReach = widget->property("krelGaveWayToScreen").toBool() || widget->toolTip().contains(text)
                             || widget->accessibleName() == text;
        if (!high || (!wide && !inReach))
            cut << QStringLiteral("%1 '%2' (%3x%4)").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                      text.left(60)).arg(widget->width()).arg(widget->height());
    }
    return cut;
}

// A sheet, an alert or a panel that opens anywhere but over the middle of its window, as far as
// the screen lets it: described, or nothing. Its window is the one it belongs to; a modal one that
// belongs to none asks of the window it was `openedFrom` (a window of its own is placed as such).
// A sheet fitted to content that came in after it opened keeps its top: higher is over it too.
inline QString awayFromItsWindow(QWidget* window, const QWidget* openedFrom = nullptr)
{
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window()
                            : window->isModal() || window->windowModality() != Qt::NonModal ? openedFrom
                                                                                            : nullptr;
    if (!qobject_cast<QDialog*>(window) || (window->windowFlags() & Qt::Popup) == Qt::Popup || !parent || !parent->isVisible())
        return {};
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QRect expected(QPoint(), frame.size());
    expected.moveCenter(parent->frameGeometry().center());
    const int x = std::clamp(expected.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - frame.width()));
    const int y = std::clamp(expected.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - frame.height()));
    // Title bars and borders, guessed before the window manager tells them, move it by a few pixels.
    constexpr int slack = 32;
    if (std::abs(frame.x() - x) <= slack && frame.y() - y <= slack)
        return {};
    const QRect over = parent->frameGeometry();
    return QStringLiteral("%1x%2 at %3,%4 instead of %5,%6, over its window (%7,%8 %9x%10)")
        .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y()).arg(x).arg(y)
        .arg(over.x()).arg(over.y()).arg(over.width()).arg(over.height());
}

} // namespace krel::test
