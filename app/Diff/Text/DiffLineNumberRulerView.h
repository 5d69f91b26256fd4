#pragma once

#include "Diff/Text/Code/LineNumberRulerView.h"
#include "Git/Diff/VisualDiff.h"

#include <QChar>

#include <array>
#include <optional>

namespace krel {

class DiffTextView;

// The ruler of a diff text: each row's old and new line number (one side's in the side-by-side
// view, both in the unified view) and, when the user wants them, "-" and "+" marks.
class DiffLineNumberRulerView : public LineNumberRulerView {
    Q_OBJECT
public:
    explicit DiffLineNumberRulerView(DiffTextView* textView);

    krel::DiffViewMode mode() const { return mode_; }
    void setMode(krel::DiffViewMode mode);
    bool showChangeMarks() const { return showChangeMarks_; }
    void updateChangeMarks();

    // What the ruler shows beside a row: the numbers of the sides it draws, and the mark.
    struct RowLabels {
        std::optional<qint64> oldNumber;
        std::optional<qint64> newNumber;
        std::optional<QChar> mark; // only while marks are shown

        friend bool operator==(const RowLabels&, const RowLabels&) = default;
    };
    RowLabels labels(int row) const;

protected:
    void drawSeparator(QPainter& painter) override;
    void drawLineNumber(QPainter& painter, int row, qreal baseline) override;
    void updateRulerThickness() override;

private:
    void drawMark(QPainter& painter, int which, qreal baseline) const;

    DiffTextView* diffTextView_;
    krel::DiffViewMode mode_ = krel::DiffViewMode::split;
    bool showChangeMarks_ = false;
    qreal diffColumnWidth_ = 0;
    static constexpr qreal diffColumnPadding = 2;
    std::array<quint32, 2> diffGlyphs_{}; // "-", "+"
};

} // namespace krel
