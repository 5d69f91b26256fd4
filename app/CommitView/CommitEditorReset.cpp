/*
 * Fills the clearCommitEditor hook, so commands can reset a commit view through a plain QWidget
 * pointer; other widgets and null are ignored.
 */
#include "CommitView/CommitEditorReset.h"

#include "Commands/CommandSupport.h"
#include "CommitView/CommitController.h"

#include <QCheckBox>

namespace krel {

void installCommitEditorReset()
{
    krel::CommandSupport::clearCommitEditor = [](QWidget* view) {
        if (auto* commitView = qobject_cast<CommitController*>(view)) {
            commitView->setAmend(false);
            commitView->setCommitMessage(QString());
        }
    };
}

} // namespace krel
