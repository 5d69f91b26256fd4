#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace krel {

class KrelWindowController;

// Which jobs a close asks about: quitting stops every job that changes a repository or a remote (a
// commit as a push); a closed window's local work ends well unseen, a push or fetch may need an
// answer or be refused.
enum class RunningJobs { reachingARemote, all };

// True when none of `tabs` runs such a job: the caller closes at once. Else asks, naming the jobs
// and saying `consequence`, with Cancel the default, and runs `closeLater` once the user agreed.
bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, RunningJobs asked, const QString& consequence,
                      const QString& closeTitle, std::function<void()> closeLater);

// Closes the tab, asking first while such a job it started still runs: closing does not stop the
// job, but the tab that would show how it ends goes.
void closeTabAsking(KrelWindowController* tab);

} // namespace krel
