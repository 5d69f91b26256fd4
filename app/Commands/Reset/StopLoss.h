#pragma once

#include "Git/Status/RepositoryState.h"
#include "GitValues/GitResult.h"

#include <QString>

#include <functional>

namespace krel {
class GitModule;
class SheetHost;
}

// What leaving a stop of git's throws away beyond what the operation itself brought, through the
// one account of what a step loses.
namespace krel::StopLoss {

enum class Leaving { abort, skip };

// Asked of git now: the lines the alert adds, empty when nothing is lost. Runs git: not on the
// GUI thread.
GitResult<QString> of(const GitModule& module, const RepositoryState& state, Leaving leaving);

struct Question {
    QString alertName;
    QString message;
    QString informativeText;
    QString button;
};
// Asks git what leaving loses, then the user, the loss named after the question's text (Cancel
// the default); `proceed` runs once confirmed. A look that failed shows its error.
void confirm(SheetHost& host, const RepositoryState& state, Leaving leaving, Question question,
             std::function<void()> proceed);

} // namespace krel::StopLoss
