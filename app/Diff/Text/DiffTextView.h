#pragma once

#include "Diff/Text/Code/CodeTextView.h"
#include "Diff/VisualPatch.h"
#include "Git/Diff/LineNumbersMap.h"

#include <memory>

namespace krel {

class DiffDocumentSchemeView;
class ScrollBarOverlay;

// The code text view that shows one rendered diff text (the unified text or one side of the
// side-by-side view): its rows, the line numbers its ruler draws, the overview strip in its
// scroll bar and the syntax colours of the hunks' code.
class DiffTextView : public CodeTextView {
    Q_OBJECT
public:
    explicit DiffTextView(QWidget* parent = nullptr);
    ~DiffTextView() override;

    void setup() override;

    const std::shared_ptr<const VisualPatch>& visualPatch() const { return visualPatch_; }
    virtual void setVisualPatch(std::shared_ptr<const VisualPatch> patch);
    // Shows the patch again after it changed by other means.
    void visualPatchDidChange();

    const krel::LineNumbersMap& lineNumbers() const { return lineNumbers_; }
    // The new file's line at a character (LineNumbersMap::newFileLine).
    std::optional<int> newFileLineAt(qsizetype position) const;
    // The file lines the selection shows (LineNumbersMap::fileLines); nothing without a selection.
    std::optional<LineNumbersMap::FileLines> selectedFileLines() const;
    DiffDocumentSchemeView* diffDocumentSchemeView() const { return scheme_; }
    void setShowDocumentSchemeInRuler(bool show) { showDocumentSchemeInRuler_ = show; }
    bool showDocumentSchemeInRuler() const { return showDocumentSchemeInRuler_; }
    void updateDocumentSchemePlacement();

    // "added" or "removed" for a row of such a line.
    QString accessibleRowMark(int row) const override;

    void scrollToVerticalOffset(qreal y);
    void updateSyntaxHighlighting();
    void scrollToNextChange();
    void scrollToPreviousChange();

protected:
    LineNumberRulerView* makeRuler() override;
    void changeEvent(QEvent* event) override;

private:
    void updateLineNumbers();
    void scrollToChange(bool forward);

    DiffDocumentSchemeView* scheme_ = nullptr;
    ScrollBarOverlay* schemeOverlay_ = nullptr;
    krel::LineNumbersMap lineNumbers_;
    bool showDocumentSchemeInRuler_ = false;
    std::shared_ptr<const VisualPatch> visualPatch_;
};

} // namespace krel
