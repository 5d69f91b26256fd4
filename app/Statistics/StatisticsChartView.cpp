/*
 * Paints line, bar and pie charts with plain QPainter calls, for the widget and for an off-screen
 * image alike. Both ways end in one function that draws the title and picks the drawing routine by
 * the type the variant holds. Lines and bars share a value grid, which returns the plot area left
 * over; they compute the same rounded top value as the grid, so that data and grid lines agree. No
 * state is kept between paintings beyond the chart and its title.
 */
#include "Statistics/StatisticsChartView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace krel {

using namespace StatisticsChartData;

namespace {

// The least room left of the plot; drawValueGrid widens it for long numbers.
constexpr double axisMargin = 36;
constexpr double labelHeight = 16;

QColor qColor(const ChartColor& color) { return QColor(color.red, color.green, color.blue); }

// A round step so that about five grid lines span `maximum`.
int gridStep(int maximum)
{
    // At least 1, so that the logarithm is never negative and counts get whole steps. For 37, raw
    // is 7.4 and magnitude 1; the factors 1, 2 and 5 are too small, so the step is 10.
    const double raw = std::max(1.0, maximum / 5.0);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (raw <= factor * magnitude)
            return std::max(1, int(factor * magnitude));
    return int(10 * magnitude);
}

int valueTop(int maximum)
{
    // Rounds up to a whole number of steps: 37 with step 10 gives (37 + 9) / 10 * 10 = 40. A
    // maximum of 0 still gives 1, because callers divide by the result.
    const int step = gridStep(maximum);
    return std::max(step, (maximum + step - 1) / step * step);
}

// Draws the value axis with its grid and returns the plot area.
QRectF drawValueGrid(QPainter& painter, const QRectF& area, int maximum, const QPalette& palette)
{
    const int step = gridStep(maximum);
    const int top = valueTop(maximum);
    // As wide as the largest value's label, so that none runs off the left edge.
    const double margin = std::max(axisMargin, painter.fontMetrics().horizontalAdvance(QString::number(top)) + 8.0);
    // The 18 pixels kept free below the plot hold the labels that drawBars and drawLines put
    // there.
    const QRectF plot = area.adjusted(margin, 4, -4, -labelHeight - 2);
    QColor grid = palette.color(QPalette::WindowText);
    grid.setAlphaF(0.12f);
    for (int value = 0; value <= top; value += step) {
        // Zero lies on the bottom edge and `top` on the upper one. Callers place their data by the
        // same formula, so a change here must be made there too.
        const double y = plot.bottom() - plot.height() * value / top;
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette.color(QPalette::PlaceholderText));
        painter.drawText(QRectF(area.left(), y - 8, margin - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(value));
    }
    return plot;
}

void drawBars(QPainter& painter, const QRectF& area, const BarChart& chart, const QPalette& palette)
{
    // max_element on an empty list would give an iterator that must not be read; with 0 an empty
    // grid from 0 to 1 is drawn.
    const int maximum = chart.values.isEmpty() ? 0 : *std::max_element(chart.values.begin(), chart.values.end());
    const QRectF plot = drawValueGrid(painter, area, maximum, palette);
    const int top = valueTop(maximum);
    const double slot = plot.width() / std::max<qsizetype>(1, chart.values.size());
    // Labels thinned to what fits beside each other.
    double labelWidth = 0;
    for (const QString& label : chart.labels)
        labelWidth = std::max<double>(labelWidth, painter.fontMetrics().horizontalAdvance(label) + 6);
    // With slots of 20 pixels and a widest label of 45 + 6, every is ceil(2.55) = 3, so bars 0, 3,
    // 6 and so on are labelled.
    const qsizetype every = std::max<qsizetype>(1, qsizetype(std::ceil(labelWidth / std::max(1.0, slot))));
    painter.setPen(palette.color(QPalette::PlaceholderText));
    for (qsizetype i = 0; i < chart.values.size(); ++i) {
        const double height = plot.height() * chart.values[i] / top;
        painter.fillRect(QRectF(plot.left() + i * slot + slot * 0.15, plot.bottom() - height, slot * 0.7, height),
                         qColor(chart.color));
        // A label may be wider than its slot, so it is centred there unclipped and spills over the
        // unlabelled neighbours. value(i) gives an empty text where labels are fewer than bars.
        if (i % every == 0)
            painter.drawText(QRectF(plot.left() + i * slot, plot.bottom() + 2, slot, labelHeight),
                             Qt::AlignCenter | Qt::TextDontClip, chart.labels.value(i));
    }
}

void drawLines(QPainter& painter, const QRectF& area, const QList<LineDataset>& datasets, const QPalette& palette)
{
    // A legend row of coloured marks and names above the plot.
    QRectF legend(area.left() + axisMargin, area.top(), area.width() - axisMargin, 0);
    double x = legend.left(), y = legend.top();
    for (const LineDataset& dataset : datasets) {
        // The 22 pixels are 13 for the mark and its gap, and 9 before the next entry.
        const double width = painter.fontMetrics().horizontalAdvance(dataset.label) + 22;
        // Wraps only when the row already holds an entry; a name wider than the whole row would
        // otherwise leave an empty row above it.
        if (x + width > legend.right() && x > legend.left()) {
            x = legend.left();
            y += labelHeight;
        }
        painter.fillRect(QRectF(x, y + 4, 10, 8), qColor(dataset.color));
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawText(QRectF(x + 13, y, width - 13, labelHeight), Qt::AlignLeft | Qt::AlignVCenter, dataset.label);
        x += width;
    }
    // The plot starts below the last legend row, so the legend must be laid out first. With two
    // rows, y is 16 below the top and the body starts at 16 + 16 + 4 = 36.
    const QRectF body = area.adjusted(0, y - area.top() + labelHeight + 4, 0, 0);
    int maximum = 0;
    qsizetype months = 0;
    for (const LineDataset& dataset : datasets) {
        months = std::max(months, dataset.points.size());
        for (const auto& point : dataset.points)
            maximum = std::max(maximum, point.second);
    }
    const QRectF plot = drawValueGrid(painter, body, maximum, palette);
    const int top = valueTop(maximum);
    // Spreads the longest dataset from edge to edge: 13 months over 240 pixels lie 20 apart. A
    // single month is centred, which also avoids dividing by zero.
    const auto xOf = [&](qsizetype i) { return months <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (months - 1); };
    if (!datasets.isEmpty()) {
        // Month labels, thinned to what fits.
        const auto& points = datasets.front().points;
        const double labelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("MMM 0000")) + 8;
        // Months may be narrower than a pixel (a commit dated centuries ahead): no floor on their width.
        const double monthWidth = plot.width() / double(std::max<qsizetype>(1, months));
        // Months 12 pixels wide under labels of 70 give ceil(5.83) = 6, so every sixth is named.
        // Without any width, the step is the whole list and only the first label is drawn.
        const qsizetype every = monthWidth > 0 ? std::max<qsizetype>(1, qsizetype(std::ceil(labelWidth / monthWidth)))
                                               : std::max<qsizetype>(1, points.size());
        painter.setPen(palette.color(QPalette::PlaceholderText));
        // The clamp keeps the outer labels inside the area. Its upper bound is never below the
        // lower one, as std::clamp requires, even when the area is narrower than a label.
        for (qsizetype i = 0; i < points.size(); i += every)
            painter.drawText(QRectF(std::clamp(xOf(i) - labelWidth / 2, area.left(), std::max(area.left(), area.right() - labelWidth)),
                                    plot.bottom() + 2, labelWidth, labelHeight),
                             Qt::AlignCenter,
                             QLocale().toString(points[i].first, QStringLiteral("MMM yyyy")));
    }
    for (const LineDataset& dataset : datasets) {
        QPainterPath line;
        for (qsizetype i = 0; i < dataset.points.size(); ++i) {
            const QPointF point(xOf(i), plot.bottom() - plot.height() * dataset.points[i].second / top);
            if (i == 0)
                line.moveTo(point);
            else
                line.lineTo(point);
        }
        painter.setPen(QPen(qColor(dataset.color), 1.5));
        // The brush left from the previous dataset's dots would otherwise fill the shape under
        // this line.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(line);
        painter.setBrush(qColor(dataset.color));
        for (qsizetype i = 0; i < dataset.points.size(); ++i)
            painter.drawEllipse(QPointF(xOf(i), plot.bottom() - plot.height() * dataset.points[i].second / top), 1, 1);
    }
}

void drawPie(QPainter& painter, const QRectF& area, const PieChart& chart, const QPalette& palette)
{
    // Summed in a wider type, since the int counts together may exceed an int.
    long long total = 0;
    for (const int value : chart.values)
        total += value;
    const double legendWidth = std::min(area.width() * 0.45, 200.0);
    // The circle takes what the legend leaves, limited by the height. An area 500 wide and 200
    // high gives min(500 - 200 - 8, 200) - 4 = 196.
    const double side = std::max(0.0, std::min(area.width() - legendWidth - 8, area.height()) - 4);
    const QRectF circle(area.left() + 2, area.top() + (area.height() - side) / 2, side, side);
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. This
    // starts at twelve, and the negative spans run clockwise: a quarter of the total is -1440.
    double angle = 90 * 16;
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < chart.values.size() && total > 0; ++i) {
        const double span = -360.0 * 16 * chart.values[i] / double(total);
        painter.setBrush(qColor(chart.colors.value(i)));
        // Rounded only for drawing; the running angle stays a double, so rounding errors do not
        // add up to a gap at the end.
        painter.drawPie(circle, int(std::lround(angle)), int(std::lround(span)));
        angle += span;
    }
    const double legendLeft = circle.right() + 8;
    for (qsizetype i = 0; i < chart.labels.size(); ++i) {
        const double y = area.top() + i * labelHeight;
        // Rows that would not fit whole are left out, though their slices are still drawn.
        if (y + labelHeight > area.bottom())
            break;
        painter.fillRect(QRectF(legendLeft, y + 4, 10, 8), qColor(chart.colors.value(i)));
        painter.setPen(palette.color(QPalette::WindowText));
        const QString text = chart.labels[i] + " (" + QString::number(chart.values.value(i)) + ")";
        painter.drawText(QRectF(legendLeft + 13, y, area.right() - legendLeft - 13, labelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, int(area.right() - legendLeft - 13)));
    }
}

void paintChart(QPainter& painter, const StatisticsChartView::Chart& chart, const QString& title, const QRectF& bounds,
                const QPalette& palette)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QFont titleFont = painter.font();
    titleFont.setBold(true);
    // The bold font must be undone before the chart is drawn, because the routines measure and
    // draw their labels in the painter's current font.
    painter.save();
    painter.setFont(titleFont);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(bounds.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, title);
    painter.restore();
    // Leaves the top 24 pixels to the title. A variant that holds no chart yet matches none of the
    // cases below, so the title stands alone.
    const QRectF area = bounds.adjusted(4, 24, -8, -4);
    if (const auto* lines = std::get_if<QList<LineDataset>>(&chart))
        drawLines(painter, area, *lines, palette);
    else if (const auto* pie = std::get_if<PieChart>(&chart))
        drawPie(painter, area, *pie, palette);
    else if (const auto* bars = std::get_if<BarChart>(&chart))
        drawBars(painter, area, *bars, palette);
}

} // namespace

StatisticsChartView::StatisticsChartView(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title))
{
    setMinimumSize(200, 160);
}

void StatisticsChartView::setChart(Chart chart)
{
    // Only a repaint is requested here; the drawing happens later in paintEvent, from the stored
    // chart.
    chart_ = std::move(chart);
    update();
}

QImage StatisticsChartView::render(const Chart& chart, const QString& title, QSize size, const QPalette& palette)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before anything is painted over it.
    image.fill(palette.color(QPalette::Window));
    QPainter painter(&image);
    paintChart(painter, chart, title, QRectF(QPointF(0, 0), QSizeF(size)), palette);
    return image;
}

void StatisticsChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintChart(painter, chart_, title_, QRectF(rect()), palette());
}

} // namespace krel
