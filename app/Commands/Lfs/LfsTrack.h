#pragma once

#include <QString>

namespace krel {

class SheetHost;

// Shows the LFS track sheet with an initial pattern (empty from the menu); then its error and a refresh of everything.
namespace LfsTrack {

void execute(SheetHost& host, const QString& pattern);

} // namespace LfsTrack

} // namespace krel
