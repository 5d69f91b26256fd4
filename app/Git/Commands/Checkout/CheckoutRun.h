#pragma once

#include "GitValues/GitResult.h"
#include "Jobs/JobMonitor.h"

#include <QString>

#include <memory>
#include <variant>

namespace krel {

class GitModule;

// One "git checkout" of a branch or a revision as both checkout commands run it: with progress,
// Git LFS download progress, and repeats while another process holds the index lock.
struct CheckoutRun {
    GitResult<std::monostate> result = std::monostate();
    QString output; // standard output and standard error, progress lines left out
    QString stderrText; // standard error alone, progress lines left out

    // `target` is a branch name or a commit id, never a path.
    static CheckoutRun run(const GitModule& gitModule, const QString& target, bool force,
                           const std::shared_ptr<JobMonitor>& monitor);
    // The error of a failed run that git refused for a known reason, else of the run itself.
    ResultError failure() const;
};

} // namespace krel
