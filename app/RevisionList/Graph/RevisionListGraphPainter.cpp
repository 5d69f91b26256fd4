/*
 * Measures and draws the graph cell of a revision row from left to right: lane segments, commit
 * point, ahead/behind badge, stash labels, then reference labels. The painter keeps no object
 * state; the label order is cached in the row itself and shared by measuring, hit testing and
 * drawing. labelWidth and stashLabelWidth supply the steps by which both drawLabels and branchAt
 * advance, so a change to an offset or gap in one has to be made in the other, or clicks land on
 * the wrong label. A stash row shows its stash label alone.
 */
#include "RevisionList/Graph/RevisionListGraphPainter.h"

#include "Appearance/Theme.h"
#include "Git/Refs/BisectMark.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Text/NumericCompare.h"
#include "platform/Consts.h"
#include "platform/Gui/DesignConsts.h"
#include "platform/UserDefaults.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>

namespace krel {

namespace {

// Keeps the order of the names, since columnColor picks a colour by its position in the list.
std::vector<ThemeColor> namedColors(const QStringList& names)
{
    std::vector<ThemeColor> colors;
    for (const QString& name : names)
        colors.push_back(ThemeColor::named(name));
    return colors;
}

// Branch labels take the colour of their graph column.
QColor columnColor(const std::vector<ThemeColor>& colors, int column, const QPalette& palette)
{
    // Columns past the end of the list start again from its first colour: with 8 colours, column 9
    // takes the one at index 1. The list must not be empty.
    return colors[size_t(column) % colors.size()].color(palette);
}

const LocalBranch* asLocal(const DecoratedReference& label) { return dynamic_cast<const LocalBranch*>(label.reference.get()); }
const RemoteBranch* asRemote(const DecoratedReference& label)
{
    return dynamic_cast<const RemoteBranch*>(label.reference.get());
}

bool isActive(const DecoratedReference& label)
{
    const LocalBranch* local = asLocal(label);
    return local && local->isActive();
}

// Read afresh on each call, which is how labelOrder notices that the preference has changed.
bool compactMode() { return krel::UserDefaults::standard().value(krel::PreferenceKey::compactBranchLabels); }

constexpr qreal labelGap = 4;
constexpr qreal compactGap = 2;
// Equal to the 20-wide icon box that drawLabel paints for a label without text.
constexpr qreal compactWidth = 20;

} // namespace

QColor RevisionListGraphPainter::graphColor(uint8_t id)
{
    // Lane ids can exceed the number of colours, so they wrap round and distant lanes may share
    // one.
    const auto& colors = DesignConsts::graphColors();
    return colors[id % colors.size()];
}

bool RevisionListGraphPainter::isMerge(const DecoratedRevision& revision)
{
    return revision.revisionVisualGraph->parents(revision.row).size() >= 2;
}

QRectF RevisionListGraphPainter::pointRect(const DecoratedRevision& revision, qreal rowHeight)
{
    // Half of 15 is taken off the centre on both axes. In lane 1 of a row 22 high the centre is
    // (18, 11) and the square starts at (10.5, 3.5). The row needs a commit point, as the column
    // is used without a check for `none`.
    return {laneX(revision.graphInfo.currentCommitColumn) - 7.5, rowHeight / 2 - 7.5, 15, 15};
}

QFont RevisionListGraphPainter::labelFont(bool bold)
{
    return bold ? DesignConsts::monospacedDigitBoldFont() : DesignConsts::monospacedDigitFont();
}

QString RevisionListGraphPainter::labelText(const Reference& reference)
{
    // Only bisect marks get a prefix. labelWidth and drawLabel both take their text from here, so
    // the box is measured for the words it will hold.
    if (const auto* mark = dynamic_cast<const BisectMark*>(&reference))
        return QStringLiteral("bisect: ") + mark->abbreviatedName();
    return reference.name();
}

qreal RevisionListGraphPainter::stashLabelWidth(const StashRevision& stash)
{
    // 10 is the padding, 5 of it before the text, and 20 is the room for the icon, which is
    // counted even when drawStashLabel finds no icon to paint.
    return QFontMetricsF(labelFont(false)).horizontalAdvance(stash.reflogName()) + 10 + 20;
}

qreal RevisionListGraphPainter::stashLabelsWidth(const DecoratedRevision& revision)
{
    qreal width = 0;
    for (const auto& stash : revision.revisionVisualGraph->labelledStashes(revision.row))
        width += stashLabelWidth(*stash) + labelGap;
    return width;
}

QList<DecoratedReference> RevisionListGraphPainter::sortedLabels(const QList<DecoratedReference>& labels, bool compact)
{
    QList<DecoratedReference> sorted = labels;
    // The numeric comparison puts a name ending in 9 before one ending in 10. Names that differ
    // only in case compare equal and keep their incoming order, thanks to the stable sort.
    std::stable_sort(sorted.begin(), sorted.end(), [](const DecoratedReference& a, const DecoratedReference& b) {
        return compareNumerically(a.reference->fullReference(), b.reference->fullReference(), Qt::CaseInsensitive) < 0;
    });
    if (!compact)
        return sorted;
    // Moves each local branch to just after its upstream, when that is on the same row. From main,
    // topic, origin/main, origin/topic, moving main gives topic, origin/main, main, origin/topic;
    // moving topic then gives origin/main, main, origin/topic, topic. The scan ends at the first
    // label that is not a local branch, here origin/main.
    qsizetype i = 0;
    while (i < sorted.size()) {
        const LocalBranch* local = asLocal(sorted[i]);
        if (!local)
            break;
        qsizetype j = -1;
        if (local->upstreamFullReference()) {
            for (qsizetype k = i + 1; k < sorted.size(); ++k) {
                if (asRemote(sorted[k]) && sorted[k].reference->fullReference() == *local->upstreamFullReference()) {
                    j = k;
                    break;
                }
            }
        }
        // Without an upstream on this row the branch keeps its place and the scan steps over it.
        if (j < 0) {
            ++i;
            continue;
        }
        // The index stays as it is, because the move brings the next label into this position. As
        // j is always greater than i, the moved branch lands behind a remote one, where the scan
        // stops before reaching it again.
        sorted.move(i, j);
    }
    return sorted;
}

// Fills the row's cache on first use and again when the compact setting differs from the one it
// was built with. The returned reference points into that cache, so it must not be held across a
// later call that could rebuild it.
const LabelOrder& RevisionListGraphPainter::labelOrder(const DecoratedRevision& revision)
{
    const bool compact = compactMode();
    if (!revision.labelOrder || revision.labelOrder->compact != compact) {
        auto order = std::make_shared<LabelOrder>();
        order->compact = compact;
        order->labels = sortedLabels(revision.references, compact);
        // Upstream names of all the row's local branches, gathered first so that each remote label
        // needs one lookup instead of a pass over every label.
        QSet<QString> upstreams;
        if (compact) {
            for (const DecoratedReference& label : revision.references) {
                if (const LocalBranch* local = asLocal(label); local && local->upstreamFullReference())
                    upstreams.insert(*local->upstreamFullReference());
            }
        }
        // `small` runs parallel to `labels`: both are read with the same index, so they have to
        // keep the same length and order.
        order->small.reserve(size_t(order->labels.size()));
        for (const DecoratedReference& label : order->labels)
            order->small.push_back(compact && asRemote(label) && upstreams.contains(label.reference->fullReference()));
        revision.labelOrder = std::move(order);
    }
    return *revision.labelOrder;
}

qreal RevisionListGraphPainter::labelWidth(const DecoratedReference& label, bool compactRemote)
{
    // A compact remote label has no text, so its name is not measured at all.
    if (compactRemote)
        return compactWidth;
    const bool active = isActive(label);
    // The text is measured in the font it is drawn in, bold for the active branch, and capped
    // before the padding of 10 is added. A tag whose name measures 60 comes to 60 + 10 + 20 = 90;
    // one measuring 500 comes to 240 + 10 + 20 = 270.
    qreal width = std::min(QFontMetricsF(labelFont(active)).horizontalAdvance(labelText(*label.reference)), maxLabelTextWidth) + 10;
    // Tested before asLocal, because an active branch is a local one too and would otherwise get
    // the width of the ordinary icon.
    if (active)
        width += 2 + 12;
    else if (asLocal(label))
        width += label.icon.isNull() ? 0 : 20;
    else if (asRemote(label) || dynamic_cast<const Tag*>(label.reference.get())
             || dynamic_cast<const BisectMark*>(label.reference.get()))
        width += 20;
    return width;
}

qreal RevisionListGraphPainter::intrinsicWidth(const DecoratedRevision& revision)
{
    // The graph's width follows the number of segments, not the highest lane index, and paint and
    // branchAt compute it the same way. The added 4 equals leftMargin.
    qreal width = laneWidth * qreal(revision.graphInfo.lines.size()) + 4;
    if (revision.revisionVisualGraph->isStash(revision.row)) {
        width += stashLabelWidth(*revision.revisionVisualGraph->stash(revision.row)) + 4;
    } else {
        width += stashLabelsWidth(revision);
        const LabelOrder& order = labelOrder(revision);
        // The result is capped at maxWidth anyway, so measuring stops once that is reached; a
        // commit with thousands of labels costs only the first few.
        for (qsizetype i = 0; i < order.labels.size() && width < maxWidth; ++i) {
            const bool small = order.small[size_t(i)];
            width += labelWidth(order.labels[i], small) + (small ? compactGap : labelGap);
        }
        if (revision.aheadBehind != DecoratedRevision::AheadBehindState::None)
            width += 12;
    }
    return std::min(width, maxWidth);
}

// Walks the labels with the same offsets as drawLabels. With two segments the graph ends at 4 + 22
// = 26, so the first label starts at 28, or at 41 when there is an ahead/behind badge. An x before
// the first label, or past the last one, gives null.
std::shared_ptr<const Branch> RevisionListGraphPainter::branchAt(const DecoratedRevision& revision, qreal x)
{
    if (revision.revisionVisualGraph->isStash(revision.row))
        return nullptr;
    qreal left = leftMargin + laneWidth * qreal(revision.graphInfo.lines.size());
    if (revision.aheadBehind != DecoratedRevision::AheadBehindState::None)
        left += 13;
    left += 2 + stashLabelsWidth(revision);
    const LabelOrder& order = labelOrder(revision);
    // Stops as soon as a label would begin right of the pointer, leaving the rest unmeasured.
    for (qsizetype i = 0; i < order.labels.size() && left <= x; ++i) {
        const DecoratedReference& label = order.labels[i];
        const bool small = order.small[size_t(i)];
        // The gap after a label counts as part of it, so there are no dead strips between
        // neighbours.
        const qreal right = left + labelWidth(label, small) + (small ? compactGap : labelGap);
        if (x >= left && x < right) {
            if (asLocal(label) || asRemote(label))
                return std::dynamic_pointer_cast<const Branch>(label.reference);
            // The pointer is on a label that is not a branch, such as a tag, so no later label can
            // match.
            return nullptr;
        }
        left = right;
    }
    return nullptr;
}

void RevisionListGraphPainter::paint(QPainter& painter, const QRectF& rect, const DecoratedRevision& revision,
                                     const State& state, const QPalette& palette)
{
    // Pen, brush, font and the antialiasing hint changed below are undone by the matching restore,
    // so they do not leak into what the caller draws next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal graphWidth = leftMargin + laneWidth * qreal(revision.graphInfo.lines.size());
    const QRectF graphArea(rect.left(), rect.top(), graphWidth, rect.height());
    // A cell narrower than its graph gets an empty label area instead of one with negative width.
    const QRectF labelArea(rect.left() + graphWidth, rect.top(), std::max(0.0, rect.width() - graphWidth),
                           rect.height());
    // Segments go first so that the commit point covers the ends that meet at it.
    for (const GraphLine& line : revision.graphInfo.lines)
        drawLine(painter, line, graphArea);
    drawCommitPoint(painter, revision, rect, state, palette);
    drawLabels(painter, labelArea, revision, state, palette);
    painter.restore();
}

// The ends a segment has decide its shape: both for a lane passing through, top only for one
// ending at the commit point, bottom only for one starting there. The x of an end marked `none` is
// computed too but never used in the branch that runs.
void RevisionListGraphPainter::drawLine(QPainter& painter, const GraphLine& line, const QRectF& area)
{
    const qreal x0 = area.left();
    const qreal xT = x0 + laneX(line.top), xM = x0 + laneX(line.middle), xB = x0 + laneX(line.bottom);
    const qreal yT = area.top(), yB = area.bottom(), yM = area.top() + area.height() / 2;
    QPainterPath path;
    // A lane crossing the whole row ignores `middle`. When it shifts, say from lane 2 to lane 1 (x
    // 29 to 18), the control points keep it upright at both edges, so it joins the rows above and
    // below without a kink.
    if (line.top != GraphLine::none && line.bottom != GraphLine::none) {
        path.moveTo(xT, yT);
        if (line.top == line.bottom)
            path.lineTo(xB, yB);
        else
            path.cubicTo(xT, yB - 5, xB, yT + 5, xB, yB);
    } else if (line.top != GraphLine::none) {
        // GraphLanes never places the commit right of a lane that enters it, so the curve arrives
        // from the right, which is why its control point is at xM + 5.
        path.moveTo(xT, yT);
        if (line.top == line.middle)
            path.lineTo(xM, yM);
        else
            path.cubicTo(xT, yM, xM + 5, yM, xM, yM);
    } else if (line.bottom != GraphLine::none) {
        path.moveTo(xM, yM);
        if (line.middle == line.bottom)
            path.lineTo(xB, yB);
        else
            path.cubicTo(xB, yM, xB, yM + 5, xB, yB);
    } else {
        // A lone root's segment has neither end. It only widens the graph by one lane, and the
        // commit point is drawn separately.
        return;
    }
    painter.setPen(QPen(graphColor(line.id), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void RevisionListGraphPainter::drawCommitPoint(QPainter& painter, const DecoratedRevision& revision,
                                               const QRectF& rect, const State& state, const QPalette& palette)
{
    const GraphInfo& info = revision.graphInfo;
    // GraphLanes leaves both the colour and the column at `none` when the row is too wide for a
    // new lane, so there is no point to draw.
    if (info.lineId == GraphLine::none)
        return;
    const QColor color = graphColor(info.lineId);
    const QPointF centre(rect.left() + laneX(info.currentCommitColumn), rect.top() + rect.height() / 2);
    const QColor background = palette.color(QPalette::Base);
    auto circle = [&](qreal diameter) {
        return QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    };
    // An ordinary commit is a plain dot of 5; only merges react to hovering and carry a sign.
    if (!isMerge(revision)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(circle(5));
        return;
    }
    const bool collapsed = revision.revisionVisualGraph->isCollapsed(revision.row);
    // Hovering takes precedence over the collapsed look for the circle, but the sign below still
    // tells collapsed from expanded.
    if (state.isGraphPointMouseOver) {
        painter.setPen(QPen(QColor(0, 146, 255), 2));
        painter.setBrush(background);
        painter.drawEllipse(circle(12));
    } else if (collapsed) {
        painter.setPen(QPen(color, 2));
        painter.setBrush(background);
        painter.drawEllipse(circle(11));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(circle(9));
    }
    const qreal x = centre.x(), y = centre.y();
    // Two crossing bars make a plus for a collapsed merge, one bar a minus for an expanded one.
    // The minus takes the background colour on the filled dot, and the lane colour when hovering
    // has turned the dot into a ring with a background fill.
    if (collapsed) {
        painter.fillRect(QRectF(x - 3.5, y - 0.75, 7, 1.5), color);
        painter.fillRect(QRectF(x - 0.75, y - 3.5, 1.5, 7), color);
    } else {
        painter.fillRect(QRectF(x - 2.5, y - 0.75, 5, 1.5), state.isGraphPointMouseOver ? color : background);
    }
}

void RevisionListGraphPainter::drawLabels(QPainter& painter, const QRectF& area, const DecoratedRevision& revision,
                                          const State& state, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    // Returns before the badge and the references, as intrinsicWidth and branchAt also do for such
    // a row.
    if (revision.revisionVisualGraph->isStash(revision.row)) {
        drawStashLabel(painter, *revision.revisionVisualGraph->stash(revision.row), area.left() + 2, area, palette);
        return;
    }
    qreal start = area.left();
    if (revision.aheadBehind != DecoratedRevision::AheadBehindState::None) {
        const ThemeColor& badge = revision.aheadBehind == DecoratedRevision::AheadBehindState::Ahead
            ? theme.tableViewAheadBadgeColor
            : theme.tableViewBehindBadgeColor;
        painter.setPen(Qt::NoPen);
        painter.setBrush(badge.color(palette));
        painter.drawEllipse(QRectF(area.left() + 2, area.bottom() - 8 - 5, 5, 5));
        // Shifts everything after the badge; branchAt adds the same 13.
        start += 13;
    }
    qreal x = 2;
    for (const auto& stash : revision.revisionVisualGraph->labelledStashes(revision.row)) {
        drawStashLabel(painter, *stash, start + x, area, palette);
        x += stashLabelWidth(*stash) + labelGap;
    }
    // Labels past the cell's right edge would be clipped away: they are neither measured nor drawn.
    const LabelOrder& order = labelOrder(revision);
    for (qsizetype i = 0; i < order.labels.size() && start + x < area.right(); ++i) {
        const bool small = order.small[size_t(i)];
        const qreal width = labelWidth(order.labels[i], small);
        // Small labels are the ones drawn without text. The box leaves 2 free above and below
        // within the row.
        drawLabel(painter, order.labels[i], !small, QRectF(start + x, area.top() + 2, width, area.height() - 4), state,
                  palette);
        x += width + (small ? compactGap : labelGap);
    }
}

void RevisionListGraphPainter::drawStashLabel(QPainter& painter, const StashRevision& stash, qreal left,
                                              const QRectF& area, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    const qreal width = stashLabelWidth(stash);
    const QRectF box(left, area.top() + 2, width, area.height() - 4);
    painter.setPen(QPen(theme.revisionListStashBorderColor.color(palette), 1));
    painter.setBrush(theme.revisionListStashBackgroundColor.color(palette));
    // The outline is one wide and centred on its path, so pulling the path in by half keeps the
    // stroke inside the box. drawLabel does the same.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QIcon icon = Theme::image(theme.resourceStash);
    qreal textLeft = box.left() + 5;
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(int(box.left() + 3), int(box.top() + 2), 14, 14));
        textLeft += 20;
    }
    painter.setFont(labelFont(false));
    painter.setPen(theme.revisionListStashLabelTextColor.color(palette));
    painter.drawText(QRectF(textLeft, box.top(), width - 5, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     stash.reflogName());
}

void RevisionListGraphPainter::drawLabel(QPainter& painter, const DecoratedReference& label, bool drawsText,
                                         const QRectF& rect, const State& state, const QPalette& palette)
{
    const Theme& theme = Theme::shared();
    QColor background, border;
    QIcon icon;
    const Reference* reference = label.reference.get();
    const bool active = isActive(label);
    if (asLocal(label) || asRemote(label)) {
        // The column is the lane's colour key, so the label matches its graph line. The two colour
        // lists are built once, but each colour is resolved against the palette on every call and
        // so follows a change of appearance.
        const int column = label.graphColumn.value_or(0);
        static const std::vector<ThemeColor> backgrounds = namedColors(Consts::referenceLabelBackgroundColorNames());
        static const std::vector<ThemeColor> borders = namedColors(Consts::referenceLabelBorderColorNames());
        background = columnColor(backgrounds, column, palette);
        border = columnColor(borders, column, palette);
        // An active branch leaves this icon empty, as its own icon is painted further down and
        // sets the text offset itself.
        if (!active)
            icon = label.icon;
    } else if (dynamic_cast<const Tag*>(reference)) {
        background = theme.revisionListTagBackgroundColor.color(palette);
        border = theme.revisionListTagBorderColor.color(palette);
        icon = Theme::image(theme.resourceTag);
    } else if (const auto* mark = dynamic_cast<const BisectMark*>(reference)) {
        // A skipped commit is neither good nor bad: grey, without either mark's icon.
        if (mark->isSkipped()) {
            background = theme.revisionListBisectSkipBackgroundColor.color(palette);
            border = theme.revisionListBisectSkipBorderColor.color(palette);
        } else {
            background = (mark->isGood() ? theme.revisionListBisectGoodBackgroundColor
                                         : theme.revisionListBisectBadBackgroundColor)
                             .color(palette);
            border = (mark->isGood() ? theme.revisionListBisectGoodBorderColor : theme.revisionListBisectBadBorderColor)
                         .color(palette);
            icon = Theme::image(mark->isGood() ? QStringLiteral("BisectGoodIcon") : QStringLiteral("BisectBadIcon"));
        }
    } else {
        // Any other kind of reference looks like a local branch without an icon; labelWidth
        // likewise adds only the padding for it.
        background = theme.revisionListLocalBranchBackgroundColor.color(palette);
        border = theme.revisionListLocalBranchBorderColor.color(palette);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(background);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    qreal textStart = 0;
    if (!icon.isNull()) {
        painter.save();
        QPainterPath box;
        // With text, the icon box is made 24 wide and clipped to 20, which cuts off its right-hand
        // rounding and leaves a straight edge for the divider. Without text the box is the whole
        // label, so all four corners stay round.
        box.addRoundedRect(QRectF(rect.left(), rect.top(), drawsText ? 24 : 20, rect.height()).adjusted(1, 1, -1, -1),
                           3, 3);
        if (drawsText)
            painter.setClipRect(QRectF(rect.left(), rect.top(), 20, rect.height()), Qt::IntersectClip);
        painter.fillPath(box, palette.color(QPalette::Base));
        if (drawsText) {
            painter.setPen(QPen(border, 1));
            painter.drawLine(QPointF(rect.left() + 19.5, rect.top()), QPointF(rect.left() + 19.5, rect.bottom()));
        }
        painter.restore();
        icon.paint(&painter, QRect(int(rect.left() + 3), int(rect.top() + 2), 14, 14));
        textStart = 20;
    }
    if (active) {
        const QIcon activeIcon = Theme::image(QStringLiteral("ActiveBranchLabelIcon"));
        const qreal side = rect.height() - 3;
        if (!activeIcon.isNull())
            activeIcon.paint(&painter, QRect(int(rect.left() + 2), int(rect.top() + 1), int(side), int(side)));
        // The icon is square and scales with the label, so the offset depends on its height: a
        // label 18 high gives an icon of 15 and a text offset of 13.
        textStart = rect.height() - 5;
    }
    if (!drawsText)
        return;
    const QFont font = labelFont(active);
    // Cut at the same limit that labelWidth applies, so the text fits the measured box.
    const QString text = QFontMetricsF(font).elidedText(labelText(*reference), Qt::ElideMiddle, maxLabelTextWidth);
    const QRectF textRect(rect.left() + 5 + textStart, rect.top(), rect.width() - 5, rect.height());
    const bool highlights = !state.searchString.isEmpty()
        && (asLocal(label) || asRemote(label) || dynamic_cast<const Tag*>(reference));
    // Matches are sought in the text as cut, ignoring case, and painted before it so that the
    // letters stay on top. Searching "ma" in "main-mac" marks positions 0 and 5.
    if (highlights) {
        const QFontMetricsF metrics(font);
        qsizetype from = 0;
        while (true) {
            const qsizetype at = text.indexOf(state.searchString, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            const qreal left = textRect.left() + metrics.horizontalAdvance(text.left(at));
            const qreal width = metrics.horizontalAdvance(text.mid(at, state.searchString.size()));
            painter.fillRect(QRectF(left, textRect.top() + 2, width, textRect.height() - 4),
                             theme.revisionSearchHighlightingBackgroundColor.color(palette));
            // Continues after the match, so matches do not overlap: "aa" in "aaaa" is found at 0
            // and 2. The loop ends only because `highlights` requires a non-empty search string;
            // an empty one would never move `from`.
            from = at + state.searchString.size();
        }
    }
    painter.setFont(font);
    painter.setPen(theme.revisionListLabelTextColor.color(palette));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace krel
