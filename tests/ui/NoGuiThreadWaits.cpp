// A case fails when the product made the GUI thread wait for a child process or the disk, however
// briefly: the same wait takes longer on a loaded machine, but only the code decides whether it
// happens at all. Waits the test itself makes to prepare or check a repository are marked so.

#include "platform/GuiThreadWait.h"
#include "support/TestWaitsHere.h"

#include <gtest/gtest.h>

namespace {

const bool noGuiThreadWaits = [] {
    krel::GuiThreadWait::setObserver([](const QString& kind, const QString& what) {
        if (!krel::test::TestWaitsHere::active())
            ADD_FAILURE() << "The GUI thread waited for " << kind.toStdString() << ": " << what.toStdString();
    });
    return true;
}();

} // namespace
