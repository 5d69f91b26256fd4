#pragma once

#include "Git/CustomCommands/CustomCommand.h"
#include "Git/CustomCommands/CustomCommandEnvironment.h"
#include "GitValues/Sha.h"

#include <functional>
#include <optional>

class QMenu;

namespace krel {

class SheetHost;

// The menu items of the user's custom commands: a name's "/"-separated parts become submenus
// (merged by title, ignoring case and comparing digit runs by value), its last part the item.
namespace CustomCommandMenuItems {

// The repository target's commands, or with a revision the revision target's; commands for
// another system are left out. A revision menu that has commands ends with a separator.
void addMenuItems(QMenu* menu, SheetHost& host, const std::optional<Sha>& revision = std::nullopt);

// The target's commands that run here and that `keep` (when given) accepts, after a separator,
// each run with `environment`; nothing at all when there are none. The tag, when given, marks
// every item made.
void addSection(QMenu* menu, SheetHost& host, CustomCommand::Target target,
                const CustomCommandEnvironment& environment, const std::function<bool(const CustomCommand&)>& keep = {},
                std::optional<int> tag = std::nullopt);

// The file target's commands for one file of the work tree, after a separator; nothing at all
// when there are none.
void addFileMenuItems(QMenu* menu, SheetHost& host, const QString& path);

// One command's item, reusing submenus from `startIndex` on; the tag, when given, marks every
// item made.
void addCommandItem(SheetHost& host, const CustomCommandPtr& command,
                    const CustomCommandEnvironment& environment, QMenu* menu, int startIndex,
                    std::optional<int> tag = std::nullopt);

// Marks the items of the application's Repository menu made here, so that the menu can drop them
// before it lists them again.
constexpr int repositoryMenuTag = 1000;

// The application's Repository menu: a separator and the repository commands, all tagged
// `repositoryMenuTag`.
void addRepositoryMenuItems(QMenu* menu, SheetHost& host);

} // namespace CustomCommandMenuItems

} // namespace krel
