#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace krel {

class KrelWindowController;

// Every way a tab, window or workspace goes away, quitting included, asks here while the user's
// own git work runs in it: a commit as a push changes a repository or a remote, and what it ends
// in is shown only by its tab.
//
// A sheet open on one of them with what the user typed and did not submit is asked about the same
// way: leaving would lose it.
//
// True when none of `tabs` runs such a job or holds such a sheet: the caller goes on at once. Else
// asks on `on` (the tab of the first such job when null), naming the jobs and sheets and saying
// `consequence` of the jobs, with Cancel the default, and runs `leave` once the user agreed. A
// sheet that asks before its own step passes itself as `on`.
bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on = nullptr);
// The same question for a way out that stops the jobs (quitting): it says per job what stopping
// it leaves, a remote that took part of a push as a local step left half done.
bool nothingRunsOrAskBeforeStopping(const std::vector<KrelWindowController*>& tabs, const QString& leaveTitle,
                                    std::function<void()> leave);

// Closes the tab, asking first while such a job it started still runs: closing does not stop the
// job, but the tab that would show how it ends goes.
void closeTabAsking(KrelWindowController* tab);

} // namespace krel
