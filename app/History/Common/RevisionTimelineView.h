#pragma once

#include "Git/History/RevisionWithFiles.h"
#include "GitValues/Sha.h"

#include <QDateTime>
#include <QWidget>

#include <optional>
#include <vector>

namespace krel {

// A strip that lays a file's revisions out along time, one mark each, above a month and year
// ruler, with the one or two revisions the window shows marked. Display only; its owner sets the
// fields and calls update().
class RevisionTimelineView : public QWidget {
    Q_OBJECT
public:
    enum class Density { fine, medium, coarse };
    static constexpr int stripHeight = 42;

    explicit RevisionTimelineView(QWidget* parent = nullptr);

    // Newest first.
    void setRevisions(std::vector<RevisionWithFiles> revisions);
    // Older revisions after the others, as a history arrives.
    void appendRevisions(std::vector<RevisionWithFiles> revisions);
    const std::vector<RevisionWithFiles>& revisions() const { return revisions_; }
    std::optional<Sha> activeRevisionSha;
    std::optional<Sha> activeRevisionSha2;

    // The ruler drawn for the current revisions at a width; none when nothing is drawn.
    std::optional<Density> density(qreal width) const;
    QColor activeRevisionColor() const;

    QSize sizeHint() const override { return {400, stripHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Axis {
        QDateTime start;
        QDateTime end;
        qint64 startMsecs = 0; // a local time's conversion is dear: once per axis
        qreal hoursPerPoint = 0;
        qreal x(qint64 msecs) const;
    };
    std::optional<Axis> axis(qreal width) const;
    void drawRuler(QPainter& painter, const Axis& axis, qreal bottom) const;

    std::vector<RevisionWithFiles> revisions_;
    // The dates in milliseconds, read once per history.
    std::vector<qint64> times_;
    qint64 oldest_ = 0;
};

} // namespace krel
