/*
 * Turns what a git step would lose into the texts of an alert, and lets the step run only once
 * that question is settled. assessment() packs the module, step and question into a callable that
 * asks git for the loss and passes it to alertFor(), which gives no alert when nothing is lost.
 * The two asking functions run that callable off the interface's thread and branch on the answer:
 * an error goes to `failed`, an alert to ask(), and no alert either straight to `proceed` or to a
 * plain question. No state is shared; what a later callback needs is captured in its lambda.
 */
#include "Sheets/LossConfirmation.h"

#include "Jobs/OffInterface.h"
#include "Sheets/Confirmation.h"

#include <QPointer>
#include <QWidget>

namespace krel::LossConfirmation {

namespace {

// The cap applies to each list by itself, commits as well as files.
constexpr qsizetype namedItems = 10;

QString list(const QString& heading, const QStringList& items)
{
    // The heading goes too, and joined() drops the empty string, so callers pass every section
    // without checking it first.
    if (items.isEmpty())
        return {};
    QString text = heading;
    for (const QString& item : items.mid(0, namedItems))
        text += "\n    " + item;
    // With 12 items the loop above printed 10 and this adds "…and 2 more"; exactly 10 items add
    // nothing.
    if (items.size() > namedItems)
        text += "\n    …and " + QString::number(items.size() - namedItems) + " more";
    return text;
}

QString joined(const QStringList& parts)
{
    // Empty parts are left out before joining, or each missing section would leave an extra blank
    // line between its neighbours.
    QStringList named;
    for (const QString& part : parts)
        if (!part.isEmpty())
            named << part;
    return named.join(QStringLiteral("\n\n"));
}

QString commitLine(const git::loss::LostCommit& commit)
{
    using Still = git::loss::LostCommit::StillReached;
    const QString line = commit.id.left(7) + " " + commit.subject;
    // There is no default, so a compiler that warns about unhandled enum values points here when
    // one is added; until then such a commit would get the bare line.
    switch (commit.stillReached) {
    case Still::byStash:
        return line + " (a stash still holds it, until that stash is dropped)";
    case Still::byReflog:
        return line + " (the reflog still holds it, until git expires the entry)";
    case Still::byNothing:
        break;
    }
    return line;
}

QString commitsHeading(const git::loss::Step& step, const Question& question, bool single)
{
    // `it` stands in for the commits in all three headings, so one lost commit reads "holds it"
    // and several read "holds them".
    const QString it = single ? QStringLiteral("it") : QStringLiteral("them");
    switch (step.kind) {
    case git::loss::StepKind::deleteRemoteBranch:
        return "No branch, tag or remote branch here holds " + it + ", and the server drops " + it + ":";
    case git::loss::StepKind::forcePush:
        // The only heading that uses question.heldOn: a force push needs it filled in, or the
        // sentence has a gap after "off".
        return "The push takes " + (single ? QStringLiteral("this commit") : QStringLiteral("these commits")) + " off " +
               question.heldOn + ", where no other branch holds " + it + ":";
    default:
        return "No branch, tag or remote branch holds " + it + " afterwards:";
    }
}

// A rebase runs on the branch: its commits are the rebase's until it is finished or aborted.
QString rebases(const git::loss::Loss& loss)
{
    // section(u'/', 2) keeps everything from the third part on, so 'refs/heads/fix/login' is named
    // 'fix/login' with its own slash kept. Without rebased branches the result is empty and
    // joined() leaves it out.
    QStringList lines;
    for (const git::loss::RebasedBranch& rebased : loss.rebasedBranches)
        lines << "A rebase is under way on '" + rebased.reference.section(u'/', 2) + "' in '" + rebased.workTree +
                     "': finish or abort it first.";
    return lines.join(u'\n');
}

// The stash's own commits are its changes: the user knows them as the stash, not as commits.
QString headline(const git::loss::Loss& loss, const git::loss::Step& step, const Question& question)
{
    // alertFor() calls this only with at least one lost commit, so a count of 0 does not reach the
    // text.
    const bool single = loss.commits.size() == 1;
    const QString count = single ? QStringLiteral("1 commit") : QString::number(loss.commits.size()) + " commits";
    if (step.kind != git::loss::StepKind::dropStash)
        return question.step + " loses " + count + ".";
    // Stashes and commits are counted apart: one stash with one commit reads "loses the stash and
    // 1 commit it was made on."
    const bool oneStash = step.droppedStashes.size() == 1;
    return question.step + " loses " + (oneStash ? QStringLiteral("the stash and ") : QStringLiteral("the stashes and ")) +
           count + (oneStash ? " it was made on." : " they were made on.");
}

} // namespace

QString describe(const QStringList& changedFiles, const QStringList& untrackedFiles, const QStringList& overwrittenFiles)
{
    // Each empty list vanishes with its heading; three empty lists give an empty string, which
    // alertFor() can join again without leaving a gap.
    return joined({list(QStringLiteral("Uncommitted changes in these files will be lost:"), changedFiles),
                   list(QStringLiteral("These untracked files will be deleted for good:"), untrackedFiles),
                   list(QStringLiteral("These untracked files will be overwritten:"), overwrittenFiles)});
}

std::optional<Alert> alertFor(const git::loss::Loss& loss, const git::loss::Step& step, const Question& question)
{
    // No alert is the sign that nothing is lost; the asking functions rely on it to tell a
    // harmless step from one that needs a confirmation.
    if (loss.isEmpty())
        return std::nullopt;
    // At a stop, git's own changes are left out: what is named is the user's since.
    const QString files =
        joined({step.atAStop ? list(QStringLiteral("Your changes to these files since git stopped will be lost:"), loss.changedFiles)
                             : QString(),
                describe(step.atAStop ? QStringList() : loss.changedFiles, loss.deletedFiles, loss.overwrittenFiles)});
    // Only files go: the headline speaks of changes instead of commits, and the rebase lines and
    // the advice, which belong to lost commits, are not added.
    if (loss.commits.empty()) {
        const QString headline = question.filesHeadline.isEmpty() ? question.step + " throws your uncommitted changes away."
                                                                  : question.filesHeadline;
        return Alert{headline, files, question.confirmTitle};
    }
    const bool single = loss.commits.size() == 1;
    QStringList lines;
    for (const git::loss::LostCommit& commit : loss.commits)
        lines << commitLine(commit);
    // The string `headline` above ends with its block, so the name is the function again here. The
    // order puts the commits first, then what blocks or avoids the loss, and the files last.
    return Alert{headline(loss, step, question),
                 joined({list(commitsHeading(step, question, single), lines), rebases(loss), question.advice, files}),
                 question.confirmTitle};
}

Assessment assessment(GitModulePtr gitModule, git::loss::Step step, Question question)
{
    // The lambda holds the module pointer, step and question itself, so it can run after this
    // function has returned. Beside it stands the step's kind with its taken references, for
    // afterAnswer() in the asking functions.
    return {{{step.kind, step.takenReferences}}, [gitModule = std::move(gitModule), step, question = std::move(question)]() -> GitResult<std::optional<Alert>> {
                // The loss is read on each call and not when the assessment is made, so it
                // reflects the repository at the time of asking.
                const auto loss = git::loss::of(*gitModule, step);
                if (!loss.ok())
                    return loss.error();
                return alertFor(loss.value(), step, question);
            }};
}

void ask(QWidget* asking, const Alert& alert, std::function<void()> proceed)
{
    // A loss alert carries the shared alertName, whereas a plain question brings its own name.
    Confirmation::ask(asking, QString::fromLatin1(alertName), alert.message, alert.details, alert.confirmTitle,
                      std::move(proceed));
}

void askUnlessNothingLost(QWidget* asking, Assessment assess, std::function<void()> proceed,
                          std::function<void(const ResultError&)> failed, std::function<void()> assessed)
{
    // assess.ask and assess.steps are read but not moved from, so the unspecified order in which
    // the arguments are evaluated does not matter. `proceed` is wrapped by afterAnswer() here, and
    // both the direct and the confirmed path run the wrapped one.
    runOffInterface(asking, assess.ask,
                    [asking = QPointer(asking), proceed = git::loss::afterAnswer(assess.steps, std::move(proceed)),
                     failed = std::move(failed),
                     assessed = std::move(assessed)](const GitResult<std::optional<Alert>>& alert) {
                        // The QPointer is null if the widget was deleted while git ran; none of
                        // the callbacks may run then.
                        if (!asking)
                            return;
                        // `assessed` is optional, and calling an empty std::function throws;
                        // `failed` and `proceed` are called unchecked, so callers must supply
                        // them.
                        if (assessed)
                            assessed();
                        // The answer is a result around an optional, so the error must be ruled
                        // out before value() tells "nothing lost" from an alert.
                        if (!alert.ok())
                            failed(alert.error());
                        else if (!alert.value())
                            proceed();
                        else
                            ask(asking, *alert.value(), proceed);
                    });
}

void askEvenIfNothingLost(QWidget* asking, Assessment assess, PlainQuestion plain, std::function<void()> proceed,
                          std::function<void(const ResultError&)> failed)
{
    runOffInterface(asking, assess.ask,
                    [asking = QPointer(asking), plain = std::move(plain),
                     proceed = git::loss::afterAnswer(assess.steps, std::move(proceed)),
                     failed = std::move(failed)](const GitResult<std::optional<Alert>>& alert) {
                        if (!asking)
                            return;
                        // Here a missing alert still leads to a question: `proceed` runs only
                        // after one of the two confirmations, never directly.
                        if (!alert.ok())
                            failed(alert.error());
                        else if (alert.value())
                            ask(asking, *alert.value(), proceed);
                        else
                            Confirmation::ask(asking, plain.alertName, plain.message, plain.details, plain.confirmTitle, proceed);
                    });
}

} // namespace krel::LossConfirmation
