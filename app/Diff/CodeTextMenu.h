#pragma once

class CodeTextView;
class QMenu;

#include <functional>
#include <optional>

// The items every context menu of code shows below its own: the line history of the selection
// and Copy.
class CodeTextMenu {
public:
    // `lineHistory` opens the history of the selected lines; without one the item is disabled.
    static void appendCommonItems(QMenu& menu, CodeTextView* view, std::function<void()> lineHistory = {});
    // The 1-based line of the text under the mouse pointer; nothing when the view holds no text.
    static std::optional<int> lineNumberUnderMouse(const CodeTextView& view);
};
