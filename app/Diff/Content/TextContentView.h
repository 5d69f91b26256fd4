#pragma once

#include "Diff/Text/Code/CodeTextView.h"
#include "Git/Content/TextContent.h"

#include <QWidget>

#include <memory>

namespace krel {

// The whole text of one file version, read-only, with line numbers, the diff font, the tab
// width and syntax colours; it follows the diff font and the switch that turns colours off.
class TextContentView : public QWidget {
    Q_OBJECT
public:
    explicit TextContentView(bool hasVerticalScroller = true, QWidget* parent = nullptr);

    void show(const std::shared_ptr<const krel::TextContent>& content, int tabWidth);
    void updateHighlighting();

    CodeTextView* codeTextView() const { return codeTextView_; }
    const std::shared_ptr<const krel::TextContent>& content() const { return content_; }

    using QWidget::show;

signals:
    // The code view asks for its context menu; left null, none opens.
    void contextMenuRequested(std::unique_ptr<QMenu>* menu);

private:
    void updateFont();

    CodeTextView* codeTextView_;
    std::shared_ptr<const krel::TextContent> content_;
    int tabWidth_ = 4;
};

} // namespace krel
