/*
 * Decides whether a git command line may run by comparing what it loses with what was asked about.
 * afterAnswer and LosesNothing attach answered steps to the work they cover, and unansweredLoss
 * checks that list against the table row the command line matches. The text it returns goes to
 * refusal, which logs it and makes it an error only when the environment variable is set.
 */
#include "Runs/Gate/AnsweredSteps.h"

#include "Runs/Gate/LosingCommands.h"
#include "platform/Log.h"

#include <algorithm>

namespace krel::git::loss {

namespace {

using Answered = std::vector<AnsweredStep>;

} // namespace

std::function<void()> afterAnswer(std::vector<AnsweredStep> steps, std::function<void()> proceed)
{
    return [steps = CarriedAnswer(std::make_shared<const Answered>(std::move(steps))), proceed = std::move(proceed)] {
        // Lives until proceed returns, so the steps count as answered for that call and not for
        // later work on this thread.
        const WithCarriedAnswer answered(steps);
        proceed();
    };
}

LosesNothing::LosesNothing(StepKind kind, QStringList references)
    : answered_(std::make_shared<const Answered>(Answered{{kind, std::move(references)}}))
{
}

std::optional<QString> unansweredLoss(const QStringList& arguments, std::function<bool()> headDetached)
{
    const std::optional<LosingCommand> command = losingCommand(arguments, std::move(headDetached));
    if (!command)
        return std::nullopt;
    // Only afterAnswer sets the carried answer.
    const auto answered = std::static_pointer_cast<const Answered>(carriedAnswer());
    // Starts with the references the command names, and each answered step of a fitting kind
    // strikes out those it asked about. For "branch -D a b" with only refs/heads/a asked,
    // refs/heads/b remains and the command counts as unasked.
    QStringList unasked = command->references;
    bool assessed = false;
    if (answered)
        for (const AnsweredStep& step : *answered)
            if (std::ranges::find(command->row->assessedBy, step.kind) != command->row->assessedBy.end()) {
                assessed = true;
                unasked.removeIf([&](const QString& reference) { return step.takenReferences.contains(reference); });
            }
    // A row that names no references passes with one step of a fitting kind; without such a step
    // the empty list is not enough.
    if (assessed && unasked.isEmpty())
        return std::nullopt;
    QString why = "git " + arguments.join(u' ') + " (" + command->row->what + ") ran without asking what it loses";
    if (assessed)
        why += ": nothing asked about " + unasked.join(QStringLiteral(", "));
    return why;
}

std::optional<ResultError> refusal(const QString& unasked)
{
    logWarning(unasked);
    if (!qEnvironmentVariableIsSet(refuseVariable))
        return std::nullopt;
    return ResultError(ResultError::Kind::generic, unasked);
}

std::optional<ResultError> refusedTodo(const QString& todo)
{
    // "drop 1a2b Fix" becomes "rebase-list-line drop 1a2b Fix", which makes drop a first word
    // instead of a subcommand. The first unasked line ends the loop, whether or not it is refused.
    for (const QString& line : todo.split(u'\n', Qt::SkipEmptyParts))
        if (const auto unasked = unansweredLoss(QStringList{rebaseListLine} + line.split(u' ', Qt::SkipEmptyParts), {}))
            return refusal(*unasked);
    return std::nullopt;
}

} // namespace krel::git::loss
