#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QMenu>
#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace krel {

class CodeFindBar;
class CodeTextView;
class LineNumberRulerView;

// A read-only view of code: rows of one text painted on demand, so that a text of megabytes
// shows and scrolls without laying out more than the visible rows. Formats come in two layers:
// the text's own (row colours, set with the text) and temporary foreground colours (syntax
// colours) that can be taken away without touching the text. A line-number ruler sits at its
// left. Document coordinates: y from the top of the first row, x from the left of the text.
class CodeTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct ColoredRange {
        qsizetype start = 0;
        qsizetype length = 0;
        QColor color;
    };
    struct TopPosition {
        qsizetype character = 0;
        qreal offsetY = 0; // how far the top row is scrolled out of sight
    };

    explicit CodeTextView(QWidget* parent = nullptr);
    ~CodeTextView() override;

    // Installs the ruler; the owner calls it once, after making the view.
    virtual void setup();

    // Formats sorted by start and not overlapping; they replace all temporary colours too.
    void setContent(const QString& text, const QTextCharFormat& baseFormat, QList<QTextLayout::FormatRange> formats);
    // Replaces `removed` characters from `from` by `text`, which brings its own formats; the
    // rows, formats and colours after it move.
    void spliceContent(qsizetype from, qsizetype removed, QStringView text, QList<QTextLayout::FormatRange> formats);
    const QString& text() const { return text_; }
    // The text's own format at a position, the base format where none covers it.
    QTextCharFormat formatAt(qsizetype position) const;

    // Changes with every new text and every removal of the temporary colours.
    quint64 contentVersion() const { return contentVersion_; }
    void addTemporaryForegrounds(std::vector<ColoredRange> ranges);
    void removeTemporaryForegrounds();
    bool hasTemporaryForegrounds() const { return !foregrounds_.empty(); }
    std::optional<QColor> temporaryForegroundAt(qsizetype position) const;

    void setTextFont(const QFont& font);
    const QFont& textFont() const { return font_; }
    void setTabStopDistance(qreal distance);
    void setWordWrap(bool wrap);
    bool wordWrap() const { return wordWrap_; }
    void setShowsInvisibles(bool show);
    bool showsInvisibles() const { return showsInvisibles_; }
    LineNumberRulerView* ruler() const { return ruler_; }
    // Keeps the ruler beside the text; the ruler calls it when its width changes.
    void setRulerThickness(int thickness);
    bool hasVerticalScroller() const { return verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff; }

    int rowCount() const { return int(rowStarts_.size()); }
    qsizetype rowStart(int row) const { return rowStarts_[size_t(row)]; }
    // Without the line feed.
    qsizetype rowLength(int row) const;
    int rowOfCharacter(qsizetype position) const;
    qreal rowTop(int row) const;
    qreal rowHeight(int row) const;
    qreal lineHeight() const { return lineHeight_; }
    qreal contentHeight() const;
    // The row at a document height, clamped to the rows.
    int rowAt(qreal y) const;
    // The top of the line fragment that holds a character (a wrapped row has several).
    std::optional<qreal> lineTop(qsizetype position) const;
    qsizetype characterAt(QPointF documentPoint) const;
    QRectF visibleRect() const;
    std::optional<TopPosition> topVisiblePosition() const;
    // First and last character of the rows in sight.
    std::optional<std::pair<qsizetype, qsizetype>> visibleCharacterRange() const;
    void scrollToPoint(QPointF documentPoint);

    void setSelection(qsizetype start, qsizetype end);
    // The end of the selection that moves: where a caret stands.
    qsizetype cursorPosition() const { return cursor_; }
    // Where a reader's caret is: the cursor, or after whole chosen rows on the last of them.
    qsizetype readingPosition() const;
    // The row of the reading position: the line the keys act on.
    int currentRow() const { return rowOfCharacter(readingPosition()); }
    // Chooses the whole row, as Up and Down do.
    void chooseWholeRow(int row);
    // Document point of a character's left edge, at the top of its line fragment.
    QPointF characterPoint(qsizetype position) const;
    std::pair<qsizetype, qsizetype> selectedRange() const;
    QString selectedText() const;
    void copy() const;
    void selectAll();
    // Scrolls the least that brings the character's row and column into sight.
    void revealCharacter(qsizetype position);

    // The find bar, made the first time the user asks for it.
    CodeFindBar* findBar() const { return findBar_; }
    CodeFindBar* showFindBar();
    // Matches of `length` characters at the sorted positions, highlighted until replaced.
    void setFindMatches(std::vector<qsizetype> starts, qsizetype length);

    // What a reader hears before a row's text: the kind of line its colours show ("added",
    // "removed", "conflict, taken"); empty for none.
    virtual QString accessibleRowMark(int row) const;
    // Changes with every new text and every change of the marks.
    quint64 rowMarksVersion() const { return contentVersion_ + marksVersion_; }
    // The marks changed where the text stayed (a line taken into a merge).
    void rowMarksChanged();

    // The viewport's y of a document y.
    qreal viewportY(qreal documentY) const;
    QPointF documentPoint(QPointF viewportPoint) const;

signals:
    void selectionChanged();
    // A context menu is asked for: a receiver builds it afresh into `*menu`, and leaving it empty
    // shows none. Without a receiver the view offers Copy and Select All.
    void contextMenuRequested(std::unique_ptr<QMenu>* menu);

protected:
    virtual LineNumberRulerView* makeRuler();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void moveSelection(qsizetype anchor, qsizetype cursor);
    // Up and Down choose whole rows and Shift widens the choice, so lines are staged, copied and
    // discarded from the keyboard as with the pointer.
    void chooseRow(int step, bool widen);
    // Notes the rows that begin after the line feeds in [from, to) and widens the text to them.
    void scanRows(qsizetype from, qsizetype to, std::vector<qsizetype>& starts);
    void contentDidChange();
    QTextLayout& rowLayout(int row) const;
    void layoutRow(QTextLayout& layout, int row) const;
    QList<QTextLayout::FormatRange> rowFormats(int row) const;
    void paintRow(QPainter& painter, int row, qreal y, const QRectF& exposed) const;
    void invalidateLayouts();
    void updateMetrics();
    void updateRowTops();
    void updateScrollBars();
    void placeRuler();
    void updateViewportMargins();
    bool isFindKey(const QKeyEvent& event) const;
    qreal textWidth() const;

    QString text_;
    std::vector<qsizetype> rowStarts_;
    QTextCharFormat baseFormat_;
    QList<QTextLayout::FormatRange> formats_;
    qsizetype longestFormat_ = 0;
    std::vector<ColoredRange> foregrounds_;
    qsizetype longestForeground_ = 0;
    quint64 contentVersion_ = 0;
    quint64 marksVersion_ = 0;
    QFont font_;
    bool fontOverridesFormats_ = false; // the font changed after the text came with its own
    qreal tabStop_ = 0;
    qreal lineHeight_ = 15;
    qreal glyphTop_ = 0;
    qreal contentWidth_ = 0;
    bool wordWrap_ = false;
    bool showsInvisibles_ = false;
    std::vector<qreal> rowTops_; // only while wrapping: the top of every row, and the end
    mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> layouts_;
    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    QElapsedTimer lastDoubleClick_;
    QPointF lastDoubleClickPoint_;
    LineNumberRulerView* ruler_ = nullptr;
    int rulerThickness_ = 0;
    CodeFindBar* findBar_ = nullptr;
    std::vector<qsizetype> findMatches_;
    qsizetype findMatchLength_ = 0;
};

} // namespace krel
