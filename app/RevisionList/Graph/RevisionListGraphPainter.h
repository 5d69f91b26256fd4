#pragma once

#include "RevisionList/Graph/DecoratedRevision.h"

#include <QFont>
#include <QList>
#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;

namespace krel {

class Branch;

// Draws one row's share of the commit graph (segments and commit point) and its reference
// labels, and answers the geometry the subject cell and the pointer need.
class RevisionListGraphPainter {
public:
    static constexpr qreal leftMargin = 4;
    static constexpr qreal laneWidth = 11;
    static constexpr qreal maxWidth = 2000;
    // A label's name is cut in its middle past this width, so that a long name leaves the
    // row's subject in sight; the whole name is read out with the row.
    static constexpr qreal maxLabelTextWidth = 240;

    struct State {
        bool isGraphPointMouseOver = false;
        QString searchString;
    };

    // Lane k's centre, from the left of the row.
    static qreal laneX(int lane) { return leftMargin + 3 + laneWidth * lane; }
    static QColor graphColor(uint8_t id);
    // The 15 x 15 square around the commit point, in row coordinates.
    static QRectF pointRect(const DecoratedRevision& revision, qreal rowHeight);
    static bool isMerge(const DecoratedRevision& revision);
    // Width of the graph and labels, before the subject text.
    static qreal intrinsicWidth(const DecoratedRevision& revision);

    static QList<DecoratedReference> sortedLabels(const QList<DecoratedReference>& labels, bool compact);
    // The row's labels in drawing order, worked out once per row and compact setting.
    static const LabelOrder& labelOrder(const DecoratedRevision& revision);
    // The branch whose label lies under `x` (row coordinates), if any.
    static std::shared_ptr<const krel::Branch> branchAt(const DecoratedRevision& revision, qreal x);

    static void paint(QPainter& painter, const QRectF& rect, const DecoratedRevision& revision, const State& state,
                      const QPalette& palette);

private:
    static void drawLine(QPainter& painter, const GraphLine& line, const QRectF& area);
    static void drawCommitPoint(QPainter& painter, const DecoratedRevision& revision, const QRectF& rect,
                                const State& state, const QPalette& palette);
    static void drawLabels(QPainter& painter, const QRectF& area, const DecoratedRevision& revision,
                           const State& state, const QPalette& palette);
    static void drawLabel(QPainter& painter, const DecoratedReference& label, bool drawsText, const QRectF& rect,
                          const State& state, const QPalette& palette);
    static qreal labelWidth(const DecoratedReference& label, bool compactRemote);
    static QString labelText(const krel::Reference& reference);
    static qreal stashLabelWidth(const krel::StashRevision& stash);
    // The stash labels a commit row shows before its references, each with its gap.
    static qreal stashLabelsWidth(const DecoratedRevision& revision);
    static void drawStashLabel(QPainter& painter, const krel::StashRevision& stash, qreal left, const QRectF& area,
                               const QPalette& palette);
    static QFont labelFont(bool bold);
};

} // namespace krel
