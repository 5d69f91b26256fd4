#pragma once

class CodeTextView;
class QMenu;

// The items every context menu of code shows below its own: the line history of the selection
// and Copy.
class CodeTextMenu {
public:
    static void appendCommonItems(QMenu& menu, CodeTextView* view);
};
