#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <QWidget>

#include <array>

namespace krel {

class CodeTextView;

// The line numbers at the left of a code text view. Numbers are glyph runs placed from one
// cached digit width, so drawing them lays out no text.
class LineNumberRulerView : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberRulerView(CodeTextView* textView);

    // The text changed: the width follows the number of lines.
    void textDidChange();
    void updateAppearanceColors();
    void setNeedsUpdateRulerThickness() { needsUpdateRulerThickness_ = true; }
    int thickness() const { return thickness_; }
    const QColor& labelColor() const { return labelColor_; }
    const QColor& backgroundColor() const { return backgroundColor_; }
    static int numberOfDigits(qint64 number);

protected:
    virtual void drawSeparator(QPainter& painter);
    // Row `row` of the text, its number's baseline at `baseline`.
    virtual void drawLineNumber(QPainter& painter, int row, qreal baseline);
    virtual void updateRulerThickness();

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Sets the width and keeps the text beside it.
    void setThickness(int thickness);
    // Draws a number with its last digit ending at `right`, in one glyph run.
    void drawNumber(QPainter& painter, qint64 number, qreal right, qreal baseline) const;

    CodeTextView* textView() const { return textView_; }
    bool needsUpdateRulerThickness() const { return needsUpdateRulerThickness_; }
    void clearNeedsUpdateRulerThickness() { needsUpdateRulerThickness_ = false; }
    qreal charWidth() const { return charWidth_; }
    const QRawFont& rawFont() const { return rawFont_; }

    static constexpr qreal lineNumberPadding = 4;
    static constexpr int minNumberOfDigits = 3;
    static constexpr qreal minVerticalThickness = 30;

private:
    CodeTextView* textView_;
    QFont lineNumberFont_;
    QRawFont rawFont_;
    std::array<quint32, 10> digitGlyphs_{};
    qreal charWidth_ = 0;
    int thickness_ = 0;
    bool needsUpdateRulerThickness_ = true;
    QColor backgroundColor_;
    QColor labelColor_;
};

} // namespace krel
