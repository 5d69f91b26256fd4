#pragma once

class QMenu;

namespace krel {
class CodeTextView;
class RepositoryController;
}

#include "GitValues/Sha.h"

#include <QString>

#include <optional>
#include <utility>

namespace krel {

// The items every context menu of code shows below its own: the editors that open the shown
// file at the line under the pointer, the line history of the selection, and Copy.
class CodeTextMenu {
public:
    // The work-tree file a code view shows, and the tab it belongs to.
    struct ShownFile {
        krel::RepositoryController* controller = nullptr;
        QString path;
        std::optional<krel::Sha> commit; // whose file the lines number; the working tree when none
    };
    // `lineUnderMouse` and `selectedLines` are 1-based lines of that file; without them the
    // editor items are left out and the history item is disabled.
    static void appendCommonItems(QMenu& menu, CodeTextView* view, const ShownFile& file,
                                  std::optional<int> lineUnderMouse, std::optional<std::pair<int, int>> selectedLines);
    // The character under the mouse pointer; nothing when the view holds no text.
    static std::optional<qsizetype> characterUnderMouse(const CodeTextView& view);
};

} // namespace krel
