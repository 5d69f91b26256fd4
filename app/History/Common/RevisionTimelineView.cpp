/*
 * Draws a file's revisions as vertical marks on a time axis that runs from the start of the oldest
 * date's month to the end of the front revision's month. The setters fill the revisions and their
 * times in step, so one index serves both, and keep the oldest date current. Each paint builds a
 * fresh axis from these and the widget's width. The axis scale, in hours per point, picks one of
 * three rulers.
 */
#include "History/Common/RevisionTimelineView.h"

#include "Appearance/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace krel {

namespace {

constexpr qreal msecsPerHour = 3600.0 * 1000.0;

// Months are cut in local time. startOfDay() gives the day's first valid moment, which matters
// where a clock change skips midnight.
QDateTime startOfMonth(const QDateTime& date)
{
    const QDate day = date.toLocalTime().date();
    return QDate(day.year(), day.month(), 1).startOfDay();
}

QDateTime startOfNextMonth(const QDateTime& date) { return startOfMonth(date).addMonths(1); }

// Counts from January, not from the date: May 2023 gives 1 January 2024.
QDateTime startOfNextYear(const QDateTime& date)
{
    return QDate(date.toLocalTime().date().year(), 1, 1).startOfDay().addYears(1);
}

// The strip's geometry counts up from its bottom edge.
QRectF fromBottom(qreal bottom, qreal x, qreal y, qreal width, qreal height)
{
    // Widget y grows downwards, so y here is the gap below the rectangle. With bottom 42, y 25 and
    // height 14.5, its top lies at 2.5.
    return QRectF(x, bottom - y - height, width, height);
}

} // namespace

qreal RevisionTimelineView::Axis::x(qint64 msecs) const
{
    // Milliseconds become hours, then points: 48 hours after the start, at 4 hours per point, is x
    // = 12.
    return qreal(msecs - startMsecs) / msecsPerHour / hoursPerPoint;
}

RevisionTimelineView::RevisionTimelineView(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RevisionTimelineView::setRevisions(std::vector<RevisionWithFiles> revisions)
{
    // Both lists are emptied together, which also makes the append below restart the oldest date.
    revisions_.clear();
    times_.clear();
    appendRevisions(std::move(revisions));
}

void RevisionTimelineView::appendRevisions(std::vector<RevisionWithFiles> revisions)
{
    for (RevisionWithFiles& revision : revisions) {
        const qint64 time = revision.revision()->header().authorDate.toMSecsSinceEpoch();
        // Author dates need not follow the list's order, so the last entry may not be the oldest.
        // An empty list means the stored minimum belongs to no revision and is replaced.
        oldest_ = times_.empty() ? time : std::min(oldest_, time);
        times_.push_back(time);
        revisions_.push_back(std::move(revision));
    }
}

std::optional<RevisionTimelineView::Axis> RevisionTimelineView::axis(qreal width) const
{
    // Fewer than three revisions draw nothing, which also guarantees the front() read below. The
    // width is a divisor further down.
    if (revisions_.size() < 3 || width <= 0)
        return std::nullopt;
    Axis axis;
    axis.start = startOfMonth(QDateTime::fromMSecsSinceEpoch(oldest_));
    axis.end = startOfNextMonth(QDateTime::fromMSecsSinceEpoch(times_.front()));
    axis.startMsecs = axis.start.toMSecsSinceEpoch();
    axis.hoursPerPoint = qreal(axis.start.msecsTo(axis.end)) / msecsPerHour / width;
    if (axis.hoursPerPoint <= 0)
        return std::nullopt;
    return axis;
}

std::optional<RevisionTimelineView::Density> RevisionTimelineView::density(qreal width) const
{
    const auto found = axis(width);
    if (!found)
        return std::nullopt;
    // These limits must match the ones in drawRuler. At 400 points, a 365-day year is 8760 hours,
    // or 21.9 per point, so medium; three such years give 65.7, so coarse.
    if (found->hoursPerPoint < 10)
        return Density::fine;
    return found->hoursPerPoint < 60 ? Density::medium : Density::coarse;
}

QColor RevisionTimelineView::activeRevisionColor() const { return palette().color(QPalette::Highlight); }

void RevisionTimelineView::paintEvent(QPaintEvent*)
{
    const qreal w = width();
    const auto found = axis(w);
    if (!found)
        return;
    const qreal bottom = height();
    QPainter painter(this);
    const QColor separator = Theme::shared().separatorColor.color(palette());
    painter.setPen(QPen(separator, 1));
    painter.drawLine(QPointF(0, bottom - 25), QPointF(w, bottom - 25));
    // The band behind the marks is painted before them, from 25 to 39.5 points above the bottom.
    painter.fillRect(fromBottom(bottom, 0, 25, w, 14.5), palette().color(QPalette::Base));
    painter.drawRect(fromBottom(bottom, 0, 25, w, 14.5));
    drawRuler(painter, *found, bottom);

    // Many revisions share a column of pixels: each column is stroked once.
    std::vector<bool> marked(size_t(w) + 2, false);
    QVector<QLineF> marks;
    std::optional<qreal> first, second;
    for (size_t i = 0; i < revisions_.size(); ++i) {
        const Sha& sha = revisions_[i].revision()->sha();
        const qreal x = found->x(times_[i]);
        // The active revisions skip the shared columns, so a neighbour can't swallow them, and are
        // drawn after the plain marks to lie on top.
        if (activeRevisionSha && sha == *activeRevisionSha) {
            first = x;
            continue;
        }
        if (activeRevisionSha2 && sha == *activeRevisionSha2) {
            second = x;
            continue;
        }
        // Marks at 99.6 and 100.4 both round to column 100; the first is drawn at its exact x and
        // the other dropped.
        const qreal column = std::round(x);
        // A date past the axis has no column, so this check guards the index.
        if (column >= 0 && column < qreal(marked.size())) {
            if (marked[size_t(column)])
                continue;
            marked[size_t(column)] = true;
        }
        marks.append(QLineF(x, bottom - 25, x, bottom - 40));
    }
    painter.drawLines(marks);
    const QColor active = activeRevisionColor();
    for (const std::optional<qreal>& x : {first, second}) {
        if (!x)
            continue;
        painter.setPen(QPen(active, 1));
        painter.setBrush(active);
        painter.drawLine(QPointF(*x, bottom - 25), QPointF(*x, bottom - 40));
        painter.drawPolygon(QPolygonF({QPointF(*x - 3, bottom - 40), QPointF(*x + 3, bottom - 40),
                                       QPointF(*x, bottom - 35)}));
    }
}

void RevisionTimelineView::drawRuler(QPainter& painter, const Axis& axis, qreal bottom) const
{
    QFont font = this->font();
    font.setPointSizeF(9);
    painter.setFont(font);
    const QColor separator = Theme::shared().separatorColor.color(palette());
    const QColor text = Theme::shared().secondaryLabelColor.color(palette());
    const auto tick = [&](qreal x, qreal down) {
        painter.setPen(QPen(separator, 1));
        painter.drawLine(QPointF(x, bottom - 25), QPointF(x, bottom - 25 + down));
    };
    const auto label = [&](const QRectF& rect, const QString& value) {
        painter.setPen(text);
        painter.drawText(rect, Qt::AlignCenter, value);
    };
    // Rounding again after the step returns to the month's first moment even if the current one
    // began later than midnight.
    const auto nextMonth = [](const QDateTime& date) { return startOfMonth(date.addMonths(1)); };
    const qreal h = axis.hoursPerPoint;

    if (h >= 10 && h < 60) {
        const bool dark = Theme::isDark(palette());
        QColor band = QColor(Qt::gray);
        band.setAlphaF(dark ? 0.3f : 0.1f);
        // An axis from November 2022 to March 2024 yields stretches starting in November 2022,
        // January 2023 and January 2024. They come before the months so that ticks and numbers lie
        // over the bands.
        for (QDateTime c = axis.start; c < axis.end;) {
            const QDateTime n = startOfNextYear(c);
            const qreal x = axis.x(c.toMSecsSinceEpoch());
            const qreal width = axis.x(n.toMSecsSinceEpoch()) - x;
            const int year = c.toLocalTime().date().year();
            if (year % 2 == 0)
                painter.fillRect(fromBottom(bottom, x, 10, width, 15), band);
            label(fromBottom(bottom, x, 2, width, 10), QString::number(year));
            // Clamping to the end finishes the loop after the last, partial year.
            c = std::min(n, axis.end);
        }
    }
    for (QDateTime c = axis.start; c < axis.end; c = nextMonth(c)) {
        const qreal x = axis.x(c.toMSecsSinceEpoch());
        const QDate day = c.toLocalTime().date();
        // Below 10 hours per point a 30-day month has over 72 points, room for month and year.
        // Below 60 it has over 12, enough for the month's number; beyond that only January is
        // labelled.
        if (h < 10) {
            tick(x, 5);
            const QString monthAndYear = QString::number(day.month()) + u'/' + QString::number(day.year());
            // Moved right at the left edge, further where the font is too wide for that to show it whole.
            const qreal centre =
                x == 0 ? std::max<qreal>(20, painter.fontMetrics().horizontalAdvance(monthAndYear) / 2.0 + 2) : x;
            label(fromBottom(bottom, centre - 50, 10, 100, 10), monthAndYear);
        } else if (h < 60) {
            // The month at the left edge gets neither tick nor number.
            if (x <= 0)
                continue;
            tick(x, 5);
            label(fromBottom(bottom, day.month() == 1 ? x - 6 : x - 8, 12, 16, 10), QString::number(day.month()));
        } else if (day.month() == 1) {
            tick(x, 10);
            label(fromBottom(bottom, x - 50, 5, 100, 10), QString::number(day.year()));
        } else {
            tick(x, 5);
        }
    }
}

} // namespace krel
