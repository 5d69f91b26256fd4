#pragma once

namespace krel {

class KrelWindowController;

// Makes a chosen folder a new repository and shows it in the window. The source folder itself
// and a folder that already holds a repository are refused.
namespace ShowCreateRepositorySheetCommand {

void execute(KrelWindowController* window);

} // namespace ShowCreateRepositorySheetCommand

} // namespace krel
