#pragma once

#include "Diff/Text/CodeTextView.h"
#include "Git/Content/TextContent.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace krel {

// The whole text of one file version, read-only, with line numbers, the diff font, the tab
// width and syntax colours; it follows the diff font and the switch that turns colours off.
class TextContentView : public QWidget {
    Q_OBJECT
public:
    using ContextMenu = std::function<std::unique_ptr<QMenu>(CodeTextView*)>;

    explicit TextContentView(bool hasVerticalScroller = true, QWidget* parent = nullptr);

    void setContextMenu(ContextMenu menu) { contextMenu_ = std::move(menu); }
    void show(const std::shared_ptr<const krel::TextContent>& content, int tabWidth);
    void updateHighlighting();

    CodeTextView* codeTextView() const { return codeTextView_; }
    const std::shared_ptr<const krel::TextContent>& content() const { return content_; }

    // The code view's context menu; none without a menu set.
    std::unique_ptr<QMenu> menu() const;

    using QWidget::show;

private:
    void updateFont();

    ContextMenu contextMenu_;
    CodeTextView* codeTextView_;
    std::shared_ptr<const krel::TextContent> content_;
    int tabWidth_ = 4;
};

} // namespace krel
