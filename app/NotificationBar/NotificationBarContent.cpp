/*
 * Turns a repository state into the line, links, progress and button titles of the notification
 * bar. forState() visits the state with a Builder, whose matching overload appends pieces of text
 * to one content value; a piece that carries a Sha becomes a link, the others stay plain.
 * plainText() and html() later join the pieces for tool tips and for the text views.
 * NotificationBarController acts on buttons by their position and not by their title, so the order
 * of the titles set here must match its click handlers.
 */
#include "NotificationBar/NotificationBarContent.h"

#include "Git/Refs/Reference.h"
#include "Widgets/Views/GitPointTitle.h"

namespace krel {

namespace {

using Text = NotificationBarContent::Text;

// Only exactly 1 takes the singular: 1 gives "1 conflict", 0 and 2 give "0 conflicts" and "2
// conflicts".
QString count(int64_t n, const char* singular, const char* plural)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? singular : plural);
}

QString conflicts(size_t n)
{
    return count(int64_t(n), "conflict", "conflicts");
}

// A null reference still adds an empty piece without a link, so the quotes that the callers put
// around it stay paired.
void addReference(Text& text, const RepositoryState::ReferencePtr& reference)
{
    if (reference)
        text.push_back({reference->name(), reference->sha()});
    else
        text.push_back({QString(), std::nullopt});
}

// The short id is what the user reads; the link keeps the full Sha.
void addShort(Text& text, const Sha& sha)
{
    text.push_back({sha.shortHexString(), sha});
}

// Stopped to edit, or with its conflicts fixed, a rebase has nothing left to resolve.
bool hasNothingToResolve(const RepositoryState::RebaseInProgress& rebase) { return rebase.unmergedFiles.empty(); }

// Merge, rebase, cherry-pick and revert: the states whose line links commits.
struct Builder {
    NotificationBarContent content;

    void add(const QString& piece) { content.text.push_back({piece, std::nullopt}); }

    // Quotes open at the end of one piece and close at the start of the next, so the linked name
    // stands between them: "Merging branch 'topic' into 'main'. Fix 2 conflicts and then
    // continue".
    void operator()(const RepositoryState::MergeInProgress& merge)
    {
        add(QStringLiteral("Merging branch '"));
        addReference(content.text, merge.remote);
        add(QStringLiteral("' into '"));
        addReference(content.text, merge.local);
        const size_t n = merge.unmergedFiles.size();
        // Files still unmerged come first; only when none are left does `hadConflicts` tell a
        // resolved merge from one that never had a conflict.
        if (n >= 1)
            add(QStringLiteral("'. Fix ") + conflicts(n) + QStringLiteral(" and then continue"));
        else
            add(merge.hadConflicts ? QStringLiteral("'. All conflicts fixed")
                                   : QStringLiteral("'. Merged without conflicts, not committed yet"));
        content.buttons = {QStringLiteral("Resolve")};
    }
    void operator()(const RepositoryState::RebaseInProgress& rebase)
    {
        add(QStringLiteral("Rebasing '"));
        addReference(content.text, rebase.remote);
        // No onto: the rebase starts from the root.
        if (rebase.local) {
            add(QStringLiteral("' → '"));
            addReference(content.text, rebase.local);
            add(QStringLiteral("'"));
        } else {
            add(QStringLiteral("' from its root commit"));
        }
        // With 2 of 5 done this reads " (rebased 2/5 commits)"; its leading space follows either
        // ending above.
        add(QStringLiteral(" (rebased ") + QString::number(rebase.done) + u'/' + QString::number(rebase.total) +
            QStringLiteral(" commits)"));
        Text& detail = content.detail;
        // One unmerged file and a known commit give "Fix 1 conflict with 'abc1234' and then
        // continue.", where only the id is a link.
        if (const size_t n = rebase.unmergedFiles.size(); n >= 1) {
            detail.push_back({QStringLiteral("Fix ") + conflicts(n) + u' ', std::nullopt});
            if (rebase.activeSha) {
                detail.push_back({QStringLiteral("with '"), std::nullopt});
                addShort(detail, *rebase.activeSha);
                detail.push_back({QStringLiteral("'"), std::nullopt});
            }
            detail.push_back({QStringLiteral(" and then continue."), std::nullopt});
        }
        // Independent of the conflicts: the amended commit may be named after the conflict
        // sentence or stand alone in the detail.
        if (rebase.amendSha) {
            detail.push_back({QStringLiteral(" Amending '"), std::nullopt});
            addShort(detail, *rebase.amendSha);
            detail.push_back({QStringLiteral("'."), std::nullopt});
        }
        setProgress(rebase.done, rebase.total);
        // The title uses the same test as continuesAtOnce(), so "Continue" is shown exactly when
        // the click goes on at once.
        content.buttons = {hasNothingToResolve(rebase) ? QStringLiteral("Continue") : QStringLiteral("Resolve")};
        // Stopped on a conflict, the commit is not applied yet: skipping leaves it out.
        if (rebase.activeSha && !rebase.unmergedFiles.empty())
            content.buttons << QStringLiteral("Skip");
    }
    void operator()(const RepositoryState::CherryPickInProgress& pick)
    {
        add(QStringLiteral("Cherry-picking commit '"));
        addReference(content.text, pick.cherryPickHead);
        add(QStringLiteral("'."));
        addFixConflicts(pick.unmergedFiles.size());
        // addFixConflicts() assigns the whole button list, so Skip must be appended after it or it
        // would be lost.
        if (pick.cherryPickHead)
            content.buttons << QStringLiteral("Skip");
    }
    void operator()(const RepositoryState::RevertInProgress& revert)
    {
        add(QStringLiteral("Reverting commit '"));
        addShort(content.text, revert.revertHead);
        add(QStringLiteral("'."));
        addFixConflicts(revert.unmergedFiles.size());
    }
    void operator()(const RepositoryState::SquashInProgress&)
    {
        add(QStringLiteral("Squashing commits"));
        content.buttons = {QStringLiteral("Resolve")};
    }
    void operator()(const RepositoryState::UnmergedFiles& unmerged)
    {
        add(QStringLiteral("Working directory contains ") +
            count(int64_t(unmerged.unmergedFiles.size()), "unmerged file", "unmerged files") + u'.');
        content.buttons = {QStringLiteral("Resolve")};
    }
    // The three phases are tested in order and the first match returns: the bad commit is found,
    // only skipped candidates are left, or testing goes on.
    void operator()(const RepositoryState::BisectInProgress& bisect)
    {
        // Without a start the title is empty and the line shows a pair of quotes with nothing
        // between them.
        const QString start = bisect.start ? gitPointTitle(bisect.start).text : QString();
        if (bisect.firstBad) {
            add(QStringLiteral("Bisecting, started from '") + start + QStringLiteral("'. The first bad commit is '"));
            addShort(content.text, *bisect.firstBad);
            add(QStringLiteral("'."));
            // The search is over, so the button list stays empty; the controller's own Abort
            // button is all that the bar offers.
            return;
        }
        if (!bisect.possibleFirstBad.empty()) {
            // Skipping more finds nothing: only a mark of one of these can still narrow it down.
            add(QStringLiteral("Bisecting, started from '") + start +
                QStringLiteral("'. Only skipped commits are left to test: the first bad commit is one of "));
            // The comma belongs to the opening quote of each later item: two candidates read
            // "'abc1234', 'def5678'" before the final full stop.
            for (size_t i = 0; i < bisect.possibleFirstBad.size(); ++i) {
                add(i == 0 ? QStringLiteral("'") : QStringLiteral(", '"));
                addShort(content.text, bisect.possibleFirstBad[i]);
                add(QStringLiteral("'"));
            }
            add(QStringLiteral("."));
            content.buttons = {QStringLiteral("Good"), QStringLiteral("Bad")};
            return;
        }
        add(QStringLiteral("Bisecting, started from '") + start +
            (bisect.current ? QStringLiteral("'. Is '") + bisect.current->shortHexString() +
                                  QStringLiteral("' good or bad?")
                            : QStringLiteral("'. Mark current commit as good or bad and checkout another one")));
        // Good, Bad, Skip is the order that the controller's three click handlers expect.
        content.buttons = {QStringLiteral("Good"), QStringLiteral("Bad"), QStringLiteral("Skip")};
    }
    void operator()(const RepositoryState::AmInProgress& am)
    {
        add(QStringLiteral("Applying a series of patches (AM) in progress (applied ") + QString::number(am.done) +
            u'/' + QString::number(am.total) + QStringLiteral(" commits)"));
        // The conflicts go to the detail beside the progress bar, which stays empty while the
        // patches apply without one.
        if (const size_t n = am.unmergedFiles.size(); n >= 1)
            content.detail.push_back({QStringLiteral("Fix ") + conflicts(n) + QStringLiteral("  and then continue"),
                                      std::nullopt});
        setProgress(am.done, am.total);
        content.buttons = {QStringLiteral("Resolve")};
    }
    void operator()(const RepositoryState::SequencerInProgress& sequence)
    {
        // A pick committed by hand ends only that pick; saying what is left keeps the user from
        // taking the sequence for done.
        add(QStringLiteral("Cherry-pick in progress"));
        // With 3 left the line becomes "Cherry-pick in progress: 3 commits left to pick. Continue
        // Cherry-Pick picks them."; with 0 it ends after "progress".
        if (sequence.left > 0)
            add(QStringLiteral(": ") + count(sequence.left, "commit", "commits") +
                QStringLiteral(" left to pick. Continue Cherry-Pick picks ") +
                (sequence.left == 1 ? QStringLiteral("it.") : QStringLiteral("them.")));
        content.buttons = {QStringLiteral("Resolve")};
    }
    // The one state that hides the bar: it takes back the `shown` that forState() set before the
    // visit.
    void operator()(const RepositoryState::Ok&) { content.shown = false; }

    // Shared by cherry-pick and revert. Without conflicts it adds no text but still sets Resolve,
    // replacing any buttons set earlier.
    void addFixConflicts(size_t n)
    {
        if (n >= 1)
            add(QStringLiteral(" Fix ") + conflicts(n) + QStringLiteral(" and then continue."));
        content.buttons = {QStringLiteral("Resolve")};
    }
    // Turning on `showsProgress` makes the controller show the area that holds the detail as well,
    // so a state that fills `detail` must call this.
    void setProgress(int64_t done, int64_t total)
    {
        content.showsProgress = true;
        content.done = done;
        content.total = total;
    }
};

} // namespace

// True only for a rebase without unmerged files; a merge whose conflicts are all fixed still gives
// false and keeps "Resolve".
bool NotificationBarContent::continuesAtOnce(const RepositoryState& state)
{
    const auto* rebase = state.as<RepositoryState::RebaseInProgress>();
    return rebase && hasNothingToResolve(*rebase);
}

NotificationBarContent NotificationBarContent::forState(const RepositoryState& state)
{
    Builder builder;
    builder.content.shown = true;
    // The builder is passed as an lvalue, so the overloads fill this very object. std::visit needs
    // an overload for each alternative, so a state added to the variant without one fails to
    // compile.
    std::visit(builder, state.value());
    return builder.content;
}

QString NotificationBarContent::plainText(const Text& text)
{
    QString plain;
    for (const Piece& piece : text)
        plain += piece.text;
    return plain;
}

QString NotificationBarContent::html(const Text& text)
{
    QString html;
    for (const Piece& piece : text) {
        // Reference names may contain characters such as & or <, which would otherwise be read as
        // markup.
        const QString escaped = piece.text.toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a "%1" inside a branch name is
        // left as it is.
        html += piece.link ? QStringLiteral("<a href=\"%1\">%2</a>").arg(piece.link->hexString(), escaped) : escaped;
    }
    // Keeps the spaces at the edges of pieces, which HTML would otherwise collapse.
    return QStringLiteral("<span style=\"white-space: pre\">") + html + QStringLiteral("</span>");
}

} // namespace krel
