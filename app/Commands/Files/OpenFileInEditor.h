#pragma once

#include "GitValues/Sha.h"

#include <QString>

#include <optional>

namespace krel {

class SheetHost;

// Opens a file as it is in a revision in another application: a copy goes into a folder of its
// own in the private temporary folder, readable and writable by the user only, and opens with the
// given application (a desktop entry id), else with the default one for its type, unless that
// type is a launcher, a program or a script, which the default handler would run.
namespace OpenFileInEditor {

void execute(SheetHost& host, const Sha& sha, const QString& filepath,
             const std::optional<QString>& application = std::nullopt);
// Whether the file's type is one that its default handler runs.
bool isLaunchable(const QString& path);
// Starts the application (a desktop entry id) on the file; when the file is not there or the
// application cannot start, the tab says why (nothing is said without a tab).
void launch(SheetHost* host, const QString& desktopId, const QString& path);
// The same with the default application for the file's type; nothing when it has none.
void launchDefault(SheetHost* host, const QString& path);

} // namespace OpenFileInEditor

} // namespace krel
