#pragma once

#include "GitValues/ResultError.h"

#include <QString>

namespace krel {

class KrelWindowController;

// Opens a chosen folder as a repository tab; a folder without a repository is offered a new one.
namespace ShowOpenRepositorySheetCommand {

void execute(KrelWindowController* window);
void openFolder(KrelWindowController* window, const QString& path);
// Why `path` did not open, told in `window` (an alert of its own without one): a plain
// folder is offered a new repository.
void showOpenFailure(KrelWindowController* window, const QString& path, const krel::ResultError& error);

} // namespace ShowOpenRepositorySheetCommand

} // namespace krel
