#pragma once

#include <QString>

namespace krel {

class SheetHost;

// Pins a reference, or unpins it when pinned; the list is saved with the repository's settings.
namespace PinReference {

void execute(SheetHost& host, const QString& fullReference);

} // namespace PinReference

} // namespace krel
