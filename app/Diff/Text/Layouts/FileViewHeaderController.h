#pragma once

#include "Diff/Text/Layouts/TextDiffView.h"

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace krel {

class FilepathLabel;

// Which controls the header above a file shows.
enum class FileViewHeaderMode { none = 0, text = 1, image = 2 };

// The bar above a file's diff or content: the file's icon and path, jumps to the previous and
// next change, and the display settings of all diffs (ignore whitespace, hidden symbols, word
// wrap, context lines, entire file, layout, changed pixels). A click stores the setting and tells
// every diff view and every other header, which bring themselves up to date from the stored value.
class FileViewHeaderController : public QWidget {
    Q_OBJECT
public:
    explicit FileViewHeaderController(QWidget* parent = nullptr);

    TextDiffView::Target target() const { return target_; }
    void setTarget(TextDiffView::Target target);
    void setFilepath(const std::optional<QString>& path);
    void setOldFilepath(const std::optional<QString>& path);
    FileViewHeaderMode mode() const { return mode_; }
    void setMode(FileViewHeaderMode mode);
    void setHighlightPixelsToggleButtonEnabled(bool enabled);

    bool isSideBySideLayout() const { return TextDiffView::isSideBySide(target_); }
    // The text diff beside this header in its pane, if any.
    TextDiffView* textDiffView() const;

    QToolButton* previousButton() const { return previousButton_; }
    QToolButton* nextButton() const { return nextButton_; }
    QLabel* fileIconView() const { return fileIcon_; }
    FilepathLabel* filepathLabel() const { return filepathLabel_; }
    QToolButton* ignoreWhitespacesToggleButton() const { return ignoreWhitespaces_; }
    QToolButton* showHiddenSymbolsToggleButton() const { return showHiddenSymbols_; }
    QToolButton* wordWrapToggleButton() const { return wordWrap_; }
    QToolButton* decreaseVisibleLinesButton() const { return decrease_; }
    QToolButton* increaseVisibleLinesButton() const { return increase_; }
    QToolButton* showEntireFileToggleButton() const { return showEntireFile_; }
    QToolButton* diffLayoutModeToggleButton() const { return layoutMode_; }
    QToolButton* highlightPixelsToggleButton() const { return highlightPixels_; }

private:
    QToolButton* makeButton(const QString& title, const QString& toolTip, bool checkable);
    void updateControlsVisibility();
    void updateIgnoreWhitespacesButton();
    void updateShowHiddenSymbolsButton();
    void updateLayoutModeAndWordWrapButtons();
    void updateWordWrapButton();
    void updateContextSizeButtons();
    void updateHighlightPixelsButton();
    void updateFilePath();

    void ignoreWhitespacesToggled();
    void showHiddenSymbolsToggled();
    void wordWrapToggled();
    void changeContextSize(int step);
    void showEntireFileToggled();
    void diffLayoutModeToggled();
    void highlightPixelsToggled();

    TextDiffView::Target target_ = TextDiffView::Target::revision;
    std::optional<QString> filepath_;
    std::optional<QString> oldFilepath_;
    FileViewHeaderMode mode_ = FileViewHeaderMode::none;
    bool highlightPixelsToggleButtonEnabled_ = false;

    QToolButton* previousButton_;
    QToolButton* nextButton_;
    QLabel* fileIcon_;
    FilepathLabel* filepathLabel_;
    QToolButton* ignoreWhitespaces_;
    QToolButton* showHiddenSymbols_;
    QToolButton* wordWrap_;
    QToolButton* decrease_;
    QToolButton* increase_;
    QToolButton* showEntireFile_;
    QToolButton* layoutMode_;
    QToolButton* highlightPixels_;

    // Set while this header tells the others, so that its own handler leaves the clicked control alone.
    bool ignoreWhitespacesUpdating_ = false;
    bool showHiddenSymbolsUpdating_ = false;
    bool wordWrapUpdating_ = false;
    bool contextSizeUpdating_ = false;
    bool layoutModeUpdating_ = false;
};

} // namespace krel
