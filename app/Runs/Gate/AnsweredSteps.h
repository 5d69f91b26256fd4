#pragma once

#include "Jobs/CarriedAnswer.h"
#include "Runs/Gate/StepKind.h"
#include "GitValues/ResultError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace krel::git::loss {

// A step whose loss question was answered (or found nothing to ask): its kind and the references
// (full names) it asked about.
struct AnsweredStep {
    StepKind kind{};
    QStringList takenReferences = {};
};

// `proceed`, run with `steps` answered: the git work it starts, on this thread and on the worker
// threads it starts work on, runs with them.
std::function<void()> afterAnswer(std::vector<AnsweredStep> steps, std::function<void()> proceed);

// For a command line that can lose work but here cannot, by how the caller runs it (a stash
// stored again first, a pick that came out empty, a branch just made taken back): while it
// lives, the git work of this thread runs as `kind`'s step, answered, taking `references`.
class LosesNothing {
public:
    explicit LosesNothing(StepKind kind, QStringList references = {});

private:
    WithCarriedAnswer answered_;
};

// Why git may not run `arguments` now: a losing command line whose step was not answered, named.
// None when it may run. `headDetached` answers whether HEAD is on no branch, for a checkout.
std::optional<QString> unansweredLoss(const QStringList& arguments, std::function<bool()> headDetached);

// Set in a test run: an unanswered losing command fails. The product logs it and runs it.
inline constexpr const char* refuseVariable = "KREL_REFUSE_UNASKED_LOSS";

// `unasked` logged; in a test run, the failure it is.
std::optional<ResultError> refusal(const QString& unasked);

// The failure, in a test run, of handing git an interactive rebase's list `todo` whose dropped
// steps were not asked about.
std::optional<ResultError> refusedTodo(const QString& todo);

} // namespace krel::git::loss
