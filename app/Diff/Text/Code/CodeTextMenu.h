#pragma once

class QMenu;

namespace krel {
class CodeTextView;
class RepositoryController;
}

#include "Commands/FileHistoryMode.h"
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
    // `lineUnderMouse` is a 1-based line of that file, without it the editor items are left out;
    // `selectedLines` are the lines whose history the history item opens, disabled without them.
    static void appendCommonItems(QMenu& menu, CodeTextView* view, const ShownFile& file,
                                  std::optional<int> lineUnderMouse,
                                  const std::optional<FileHistoryMode::Hunk>& selectedLines);
    // The character under the mouse pointer; nothing when the view holds no text.
    static std::optional<qsizetype> characterUnderMouse(const CodeTextView& view);
};

} // namespace krel
