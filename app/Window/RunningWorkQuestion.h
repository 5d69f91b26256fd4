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
// `consequence` of the jobs, with Cancel the default, and runs `leave` once the user agreed. Only
// the answer takes the step: work that ends meanwhile is said to have ended, and the question
// stays. A sheet that asks before its own step passes itself as `on`. While one such question is
// open, another way out brings it forward instead of asking again.
bool nothingRunsOrAsk(const std::vector<KrelWindowController*>& tabs, const QString& consequence, const QString& leaveTitle,
                      std::function<void()> leave, QWidget* on = nullptr);
// The same question for quitting, which stops every job of the application, those of tabs and
// windows closed before included: it says per job what stopping it leaves, a remote that took
// part of a push as a local step left half done. What the user agreed to stop is not asked again.
bool nothingRunsOrAskBeforeStopping(const std::vector<KrelWindowController*>& tabs, const QString& leaveTitle,
                                    std::function<void()> leave);

} // namespace krel
