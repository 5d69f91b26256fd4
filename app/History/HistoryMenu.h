#pragma once

#include <QMenu>

#include <memory>
#include <vector>

namespace krel {

class HistoryWindow;
struct HistoryItem;

// The history list's context menu for the rows it acts on: the revision and file commands of
// the repository window for one row, an external diff for two rows of a file's history.
class HistoryMenu {
public:
    static std::unique_ptr<QMenu> make(HistoryWindow& window, const std::vector<HistoryItem*>& rows);
};

} // namespace krel
