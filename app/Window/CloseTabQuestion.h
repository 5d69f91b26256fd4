#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace krel {

class KrelWindowController;

// True when none of `tabs` runs a job that changes a repository or a remote (a push, a fetch, a
// commit): the caller closes at once. Else asks, naming the jobs and saying `consequence`, with
// Cancel the default, and runs `closeLater` once the user agreed.
bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence,
                      const QString& closeTitle, std::function<void()> closeLater);

// Closes the tab, asking first while such a job it started still runs: closing does not stop the
// job, but the tab that would show how it ends goes.
void closeTabAsking(KrelWindowController* tab);

} // namespace krel
