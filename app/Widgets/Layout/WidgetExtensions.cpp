/*
 * Stateless helpers that fill a parent widget with a child, resize a window and turn dates into
 * text.
 */
#include "Widgets/Layout/WidgetExtensions.h"

#include "Git/Text/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace krel {

void WidgetExtensions::addFillingSubview(QWidget* parent, QWidget* child, int dx, int dy)
{
    auto* layout = qobject_cast<QVBoxLayout*>(parent->layout());
    if (!layout) {
        // A widget takes no second layout, so one of another kind has to go first; a vertical box
        // already there is kept, and a further child lands below the earlier ones.
        delete parent->layout();
        layout = new QVBoxLayout(parent);
        layout->setSpacing(0);
    }
    layout->setContentsMargins(dx, dy, dx, dy);
    layout->addWidget(child);
}

void WidgetExtensions::resize(QWidget* window, int width, int height, bool animated)
{
    const QRect old = window->geometry();
    // Going from 400 to 300 wide at x 100 gives x 200, so the right edge stays at 500; half the
    // height difference goes above.
    const QRect frame(old.x() + (old.width() - width), old.y() + (old.height() - height) / 2, width, height);
    if (animated && window->isVisible()) {
        auto* animation = new QPropertyAnimation(window, "geometry", window);
        animation->setDuration(200);
        animation->setEndValue(frame);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        window->setGeometry(frame);
    }
}

QString WidgetExtensions::formatDate(const QDateTime& date)
{
    // Day, abbreviated month and year: unambiguous in every locale.
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QString WidgetExtensions::formatDateTime(const QDateTime& date) { return mediumDateShortTime(date); }

} // namespace krel
