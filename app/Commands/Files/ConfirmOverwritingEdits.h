#pragma once

#include "Git/Repository/GitModule.h"

#include <QStringList>

#include <functional>

class QWidget;

namespace krel::ConfirmOverwritingEdits {

// Resolving with one side replaces a conflicted file whole: one the user edited since git stopped
// is named first, Cancel the safe answer. `resolve` runs at once when none was edited.
void thenResolve(QWidget* parent, GitModulePtr module, QStringList paths, const QString& side,
                 std::function<void()> resolve);

} // namespace krel::ConfirmOverwritingEdits
