#pragma once

#include "Git/Status/ChangedFile.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace krel {

class SheetHost;

// "Save as Patch…" of the commit view: the uncommitted changes of the chosen files (each file
// once) in a patch file the user names.
namespace ShowSaveAsPatchPanelCommand {

// `amend`: against the commit before HEAD, as the commit view's Amend box asks.
void execute(SheetHost& host, const std::vector<ChangedFile>& changedFiles, bool amend);
// "<repository folder>-<time>.patch", the time in the user's locale with ":" and " " as "-".
QString suggestedName(const QString& repositoryPath, const QTime& time);

} // namespace ShowSaveAsPatchPanelCommand

} // namespace krel
