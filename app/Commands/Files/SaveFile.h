#pragma once

#include "Git/Status/ChangedFile.h"

#include <QString>

namespace krel {

class SheetHost;

// "Save as…": writes a changed file as it is in a commit to a place the user picks.
namespace SaveFile {

// `sha` is the commit's full id; a file the commit deleted is taken from its first parent.
void execute(SheetHost& host, const ChangedFile& file, const QString& sha);

} // namespace SaveFile

} // namespace krel
