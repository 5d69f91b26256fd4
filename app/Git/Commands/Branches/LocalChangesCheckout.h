#pragma once

#include "Git/Commands/Submodules/Submodules.h"
#include "GitValues/GitResult.h"
#include "GitValues/ResultError.h"
#include "GitValues/Sha.h"
#include "Jobs/JobMonitor.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace krel {

class GitModule;

// How a checkout treats uncommitted local changes.
enum class LocalChangesMode : uint8_t {
    stashIfNeeded,   // check out as they are; when git refuses to overwrite them, once more with a stash
    stashAndReapply, // stash, check out, pop that stash
    noStash,         // as they are: git carries them over, refuses, or (forced) throws them away
};

// What the user chose for the local changes of one checkout.
struct LocalChangesChoice {
    bool leaveAsStash = false; // stash first and keep the stash
    LocalChangesMode mode = LocalChangesMode::noStash;
    bool force = false;
};

// The checkout of a branch, commit or new branch with its local-changes handling, run on a job's
// thread: stash, the git steps, one retry with a stash when git refuses to overwrite local
// changes, the pop of that stash and the submodule update.
class LocalChangesCheckout {
public:
    using Monitor = std::shared_ptr<JobMonitor>;
    using Result = GitResult<std::monostate>;

    struct Step {
        std::function<Result(bool force, const Monitor& monitor)> run;
        QString statusText;
        // The refusal that a stash may cure, and the note the retry leaves in the job output.
        ResultError::Kind localChangesRefusal = ResultError::Kind::checkoutLocalChangesWouldBeOverwritten;
        QString retryNote = QStringLiteral(
            "krel: failed to checkout without overwriting local changes. Trying again with stash and reapply…");
    };

    std::shared_ptr<GitModule> gitModule;
    // Run in order; the first one is the checkout.
    std::vector<Step> steps;
    krel::SubmodulesToUpdate submodulesToUpdate;
    // "Autostash. Switch from '<source>' to '<target text><date>"
    QString sourceName;
    QString targetText;
    // Handed the progress texts; called on the job's thread.
    std::function<void(const QString&)> showStatus = [](const QString&) {};
    // After the first step: failed for good (not cancelled, no retry) or succeeded.
    std::function<void()> firstStepFailed = [] {};
    std::function<void()> firstStepSucceeded = [] {};

    // The stash made before the checkout when the user leaves the changes in a stash; its id,
    // nothing when there was nothing to stash.
    GitResult<std::optional<Sha>> leaveAsStash(const Monitor& monitor) const;
    // `leftStash`: the stash leaveAsStash made, popped back when the checkout itself fails.
    Result checkout(LocalChangesMode mode, bool force, const Monitor& monitor,
                    const std::optional<Sha>& leftStash = std::nullopt) const;

    QString autostashMessage(const QDateTime& now = QDateTime::currentDateTime()) const;
    // The active branch's name, else the short HEAD id, else nothing.
    static QString sourceNameOf(const QString* activeBranchName, const std::optional<Sha>& headSha);

private:
    void updateSubmodulesAfterFailure(const Monitor& monitor) const;
    ResultError popAfterFailure(const Sha& stash, const ResultError& failure, const Monitor& monitor) const;
};

} // namespace krel
