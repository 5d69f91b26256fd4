#pragma once

#include "History/Blame/BlameRows.h"

#include <QTableView>

namespace krel {

class AuthorAvatars;
class BlameRowDelegate;
class BlameTableModel;

// The blame table: one row per run of lines, each exactly as tall as the lines it stands
// beside. Rows are never selected; their revision link, their button, a double click and the
// context menu are reported instead.
class BlameTableView : public QTableView {
    Q_OBJECT
public:
    explicit BlameTableView(QWidget* parent = nullptr);

    // Rows follow the diff's line height; fractions are spread so that row edges stay on lines.
    void setItems(std::vector<BlameItem> items, qreal lineHeight);
    const BlameTableModel& blameModel() const { return *model_; }
    const BlameItem* itemAt(int row) const;
    // The parts of a row in viewport coordinates.
    QRect linkRect(int row) const;
    QRect buttonRect(int row) const;
    // Keeps the rows' area as tall as the text's beside it, which its horizontal scroll bar may
    // shorten: both then scroll as far, and the rows stay beside their lines at the end too.
    void followViewportHeight(QWidget* textViewport);

signals:
    void linkClicked(int row);
    void openClicked(int row);
    void rowDoubleClicked(int row);
    // `row` is -1 below the last row.
    void contextMenuRequested(int row, const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void matchViewportHeight();
    QRect partRect(int row, QRect (*pick)(const QRect&, int, const QFontMetrics&)) const;

    BlameTableModel* model_;
    AuthorAvatars* avatars_;
    BlameRowDelegate* delegate_;
    QWidget* textViewport_ = nullptr;
    int bottomMargin_ = 0;
};

} // namespace krel
