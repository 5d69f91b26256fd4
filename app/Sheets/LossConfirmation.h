#pragma once

#include "Git/Commands/Loss/StepLoss.h"
#include "Git/Repository/GitModule.h"
#include "Runs/Gate/AnsweredSteps.h"
#include "GitValues/GitResult.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace krel::LossConfirmation {

// Names what an operation throws away: the files whose uncommitted changes go, the untracked
// files deleted for good and those overwritten (at most ten of each, then how many more).
QString describe(const QStringList& changedFiles, const QStringList& untrackedFiles,
                 const QStringList& overwrittenFiles = {});

// How a step names itself in the alert that asks before it loses anything.
struct Question {
    // "Deleting 'topic'": the headline says what it loses.
    QString step;
    QString confirmTitle;
    // The headline when only files go, else "<step> throws your uncommitted changes away."
    QString filesHeadline = {};
    // Where the lost commits were held, when not on a branch here: "'origin/main' on the server".
    QString heldOn = {};
    // How to go on without losing anything, after the commits.
    QString advice = {};
};

// The alert's texts: a headline, then every lost commit (at most ten, then how many more) with
// what still reaches it until it goes, then the files.
struct Alert {
    QString message;
    QString details;
    QString confirmTitle;
};
std::optional<Alert> alertFor(const git::loss::Loss& loss, const git::loss::Step& step, const Question& question);

// Asks git what the step would lose, the moment it is called; runs git: not on the GUI thread.
struct Assessment {
    // What it asks about: once answered, their command lines may run.
    std::vector<git::loss::AnsweredStep> steps;
    std::function<GitResult<std::optional<Alert>>()> ask;
    GitResult<std::optional<Alert>> operator()() const { return ask(); }
};
Assessment assessment(GitModulePtr gitModule, git::loss::Step step, Question question);

// Assesses off the GUI thread, then runs `proceed` at once when nothing would be lost, else only
// once the user confirmed in the alert on `asking` (Cancel the default); a failed assessment goes
// to `failed` and nothing runs. `assessed` runs first when the answer arrives, whatever it is.
// Nothing arrives once `asking` is gone.
void askUnlessNothingLost(QWidget* asking, Assessment assess, std::function<void()> proceed,
                          std::function<void(const ResultError&)> failed, std::function<void()> assessed = {});
// The question a step asks even when it loses nothing.
struct PlainQuestion {
    QString alertName;
    QString message;
    QString details;
    QString confirmTitle;
};
// As askUnlessNothingLost, but a step that loses nothing asks `plain`.
void askEvenIfNothingLost(QWidget* asking, Assessment assess, PlainQuestion plain, std::function<void()> proceed,
                          std::function<void(const ResultError&)> failed);
// The alert itself, on `asking`; `proceed` runs once the loss is confirmed.
void ask(QWidget* asking, const Alert& alert, std::function<void()> proceed);

// The one alert: its object name, for whoever looks for it.
inline constexpr const char* alertName = "lossConfirmation";

} // namespace krel::LossConfirmation
