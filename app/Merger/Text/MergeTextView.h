#pragma once

#include "Diff/Text/Code/CodeTextView.h"
#include "Git/Conflicts/MergeConflictView.h"

#include <QTextCharFormat>

#include <memory>
#include <vector>

namespace krel {

// One pane of the merger: the text of a pane model, the numbers its ruler draws (alignment rows
// and, beside the result, the placeholders of empty sides stay unnumbered), syntax colours on
// the source panes. The result pane takes typing itself and hands every change to its owner,
// which applies it to the model and gives the pane its new text.
class MergeTextView : public CodeTextView {
    Q_OBJECT
public:
    explicit MergeTextView(QWidget* parent = nullptr);

    void setup() override;

    krel::MergeConflictPart mode() const { return mode_; }
    virtual void setMode(krel::MergeConflictPart mode);

    const std::shared_ptr<krel::MergeConflictView>& mergeConflictView() const { return mergeConflictView_; }
    // `reload` rebuilds numbers and colours; without it a text that did not change is kept as it is.
    virtual void setMergeConflictView(std::shared_ptr<krel::MergeConflictView> view, bool reload);
    // The model changed within one chunk: only its rows are replaced, the rows after it move.
    virtual void reloadChunk(qsizetype index);

    // The ruler's number of a row, 0 for none.
    int lineNumber(int row) const;
    int largestLineNumber() const { return largestLineNumber_; }
    void updateLineNumbers();
    void updateHighlighting();
    // The model row shown at a text row; none for alignment rows.
    const krel::MergeConflictView::Line* lineAtRow(int row) const;
    // A row's kind as its colours show it: "conflict" (", taken" once in the result), "added" or
    // "removed" beside the result; in the result the side a conflict line came from.
    QString accessibleRowMark(int row) const override;
    // Document rectangle of the rows a character range covers, as wide as the view.
    QRectF rectForCharacterRange(qsizetype start, qsizetype end) const;

    void setEditable(bool editable);
    bool isEditable() const { return editable_; }
    // Caret at `position`, nothing selected.
    void setCursorPosition(qsizetype position);
    // What typing or pasting `text` over the selection does; false when the owner refused it.
    bool replaceSelection(const QString& text);

    // The format of a row kind in the current palette.
    static QTextCharFormat rowFormat(krel::MergeConflictView::RowFormat format, const QPalette& palette);

signals:
    // The proposed replacement of [from, to) by `text`; a receiver that takes it sets `*taken`.
    // Unanswered, or while the view is read-only, nothing changes.
    void changeRequested(qsizetype from, qsizetype to, const QString& text, bool* taken);

protected:
    LineNumberRulerView* makeRuler() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<QTextLayout::FormatRange> rowFormats(qsizetype firstChunk, qsizetype endChunk) const;
    // The splice narrowed to the whole rows that differ between the two texts.
    static krel::MergeConflictView::Splice differingRows(QStringView before, QStringView after,
                                                   krel::MergeConflictView::Splice splice);
    bool requestChange(qsizetype from, qsizetype to, const QString& text);
    void cut();
    void paste();
    bool deleteBackward();
    bool deleteForward();
    void moveCursor(int key, bool extend);
    QRectF caretRect() const;

    std::shared_ptr<krel::MergeConflictView> mergeConflictView_;
    krel::MergeConflictPart mode_ = krel::MergeConflictPart::local;
    std::vector<int> lineNumbers_;
    int largestLineNumber_ = 0;
    bool editable_ = false;
};

} // namespace krel
