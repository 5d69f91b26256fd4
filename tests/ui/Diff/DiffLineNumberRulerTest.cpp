/*
 * Checks the line numbers beside a text diff against git's own output. Each test has git diff two
 * versions of a file, feeds the parsed patch to a unified or side-by-side view and asks the view's
 * ruler for the labels of its rows. The numbers shown are collected in sets and compared with the
 * lines that the hunk headers cover, so a missing, extra or repeated number fails. Further tests
 * cover the column for change marks and the ruler's width, which both depend on display settings
 * that have to be at their defaults first.
 */
#include "Diff/Text/DiffLineNumberRulerView.h"
#include "Diff/Text/DiffTextView.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"
#include "ui/Diff/DiffTextFixtures.h"

#include <QRegularExpression>

#include <set>

using namespace krel;

using namespace krel::test::difftext;

namespace {

// The old and the new line numbers git's hunk headers cover.
std::pair<std::set<qint64>, std::set<qint64>> rulerGitHunkLines(const QString& gitOutput)
{
    std::set<qint64> oldLines, newLines;
    // With the multiline option the caret matches at each line start. File content in a hunk can't
    // be taken for a header, as git puts a space, plus or minus before it.
    static const QRegularExpression header(QStringLiteral(R"(^@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@)"),
                                           QRegularExpression::MultilineOption);
    for (auto it = header.globalMatch(gitOutput); it.hasNext();) {
        const auto match = it.next();
        const auto add = [&](std::set<qint64>& into, int start, int count) {
            // Git leaves the count out when it is 1, so an empty capture means one line. A header
            // "@@ -10,3 +9,0 @@" adds 10, 11 and 12 to the old set and nothing to the new one.
            const qint64 length = match.captured(count).isEmpty() ? 1 : match.captured(count).toLongLong();
            for (qint64 i = 0; i < length; ++i)
                into.insert(match.captured(start).toLongLong() + i);
        };
        add(oldLines, 1, 2);
        add(newLines, 3, 4);
    }
    return {oldLines, newLines};
}

// The row's text comes without its line feed, so it can be compared directly with the entries of
// fileLines.
QString rulerRowText(const DiffTextView& view, int row) { return view.text().mid(view.rowStart(row), view.rowLength(row)); }

// The cast gives null for any other kind of ruler and the result is dereferenced at once, so the
// view must have been built with a line number ruler.
DiffLineNumberRulerView& diffRuler(const DiffTextView& view)
{
    return *qobject_cast<DiffLineNumberRulerView*>(view.ruler());
}

// Every number a ruler shows names the line of that file with the row's text, and together the
// numbers are exactly the lines git's hunks cover.
void expectRulerMatchesGit(const DiffTextView& view, const GitFileDiff& change, std::set<qint64>* oldShown,
                           std::set<qint64>* newShown)
{
    // A failed ASSERT leaves just this helper, not the calling test. The sets then stay incomplete
    // and the caller's comparison with git's sets fails as well.
    for (int row = 0; row < view.rowCount(); ++row) {
        const auto labels = diffRuler(view).labels(row);
        const QString text = rulerRowText(view, row);
        if (labels.oldNumber) {
            // Line numbers start at 1 and the lists at 0. The upper bound is checked first because
            // the next statement indexes with the number.
            ASSERT_LE(*labels.oldNumber, change.oldLines.size());
            EXPECT_EQ(text, change.oldLines[*labels.oldNumber - 1]) << "row " << row;
            // insert reports false for a number already in the set, which is how a line numbered
            // on two rows of the same view is noticed.
            EXPECT_TRUE(oldShown->insert(*labels.oldNumber).second) << "old line shown twice: " << *labels.oldNumber;
        }
        if (labels.newNumber) {
            ASSERT_LE(*labels.newNumber, change.newLines.size());
            EXPECT_EQ(text, change.newLines[*labels.newNumber - 1]) << "row " << row;
            EXPECT_TRUE(newShown->insert(*labels.newNumber).second) << "new line shown twice: " << *labels.newNumber;
        }
        // A row without numbers must be a hunk header, an empty row or the note about the missing
        // final newline. Any other text means that a content row lost its number.
        if (!labels.oldNumber && !labels.newNumber) {
            EXPECT_TRUE(text.startsWith("@@") || text.isEmpty() || text == "No newline at end of file")
                << "unnumbered row " << row << ": " << text.toStdString();
        }
    }
}

GitFileDiff rulerFixtureChange()
{
    std::string before = numberedLines(80);
    std::string after;
    const QStringList lines = fileLines(before);
    for (int i = 1; i <= 80; ++i) {
        if (i >= 10 && i <= 12)
            continue;
        if (i == 30)
            after += "line 30 changed\n";
        else if (i == 80)
            after += "the end"; // no newline at the end any more
        else
            after += lines[i - 1].toStdString() + "\n";
        if (i == 50)
            after += "inserted a\ninserted b\n";
    }
    return gitFileDiff("numbers.txt", before, after);
}

} // namespace

TEST(DiffLineNumberRuler, NumbersEqualGitsForEveryRow)
{
    // Declared before the views, so the settings are reset before a view is built and reset again
    // after the views are gone.
    DiffDisplayDefaults defaults;
    const GitFileDiff change = rulerFixtureChange();
    const auto [gitOld, gitNew] = rulerGitHunkLines(change.gitOutput);

    SplitTextDiffView unified(true);
    unified.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    // A context row in the unified view carries both numbers and goes into both sets, while a
    // deleted or added row goes into one.
    std::set<qint64> oldShown, newShown;
    expectRulerMatchesGit(*unified.textView(), change, &oldShown, &newShown);
    EXPECT_EQ(oldShown, gitOld);
    EXPECT_EQ(newShown, gitNew);

    SideBySideTextDiffView sideBySide(true);
    sideBySide.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    // Four sets keep the sides apart: the left view may show old numbers alone and the right view
    // new ones alone, which the two empty sets prove.
    std::set<qint64> leftOld, leftNew, rightOld, rightNew;
    expectRulerMatchesGit(*sideBySide.leftTextView(), change, &leftOld, &leftNew);
    expectRulerMatchesGit(*sideBySide.rightTextView(), change, &rightOld, &rightNew);
    EXPECT_EQ(leftOld, gitOld);
    EXPECT_TRUE(leftNew.empty());
    EXPECT_TRUE(rightOld.empty());
    EXPECT_EQ(rightNew, gitNew);
}

// Marks follow the setting live and take a column of their own.
TEST(DiffLineNumberRuler, ChangeMarksWidenTheRuler)
{
    DiffDisplayDefaults defaults;
    const GitFileDiff change = rulerFixtureChange();
    SplitTextDiffView unified(true);
    unified.update(change.diff, 4, false, VisualDiff::Location::unstaged);
    DiffTextView& view = *unified.textView();
    const int narrow = diffRuler(view).thickness();
    // indexOf gives -1 for text that isn't there, so this is checked before the position is turned
    // into a row.
    ASSERT_GE(view.text().indexOf("line 10\n"), 0);
    const int deletedRow = view.rowOfCharacter(view.text().indexOf("line 10\n"));
    const int addedRow = view.rowOfCharacter(view.text().indexOf("inserted a"));
    EXPECT_FALSE(diffRuler(view).labels(deletedRow).mark);

    // The value is stored before the signal goes out, so whoever reads the setting on the signal
    // finds the new one. The view was built earlier and has to pick up the change while it is
    // showing.
    krel::UserDefaults::standard().set(krel::PreferenceKey::diffShowChangeMarks, true);
    emit DiffDisplayEvents::shared().diffShowChangeMarksChanged();
    EXPECT_EQ(diffRuler(view).thickness(), narrow + 10);
    EXPECT_EQ(diffRuler(view).labels(deletedRow).mark, u'-');
    EXPECT_EQ(diffRuler(view).labels(addedRow).mark, u'+');
    EXPECT_FALSE(diffRuler(view).labels(view.rowOfCharacter(view.text().indexOf("line 9\n"))).mark);
}

// The ruler is as wide as three digits at least, and never below 30 points; a patch that goes
// away leaves no numbers behind.
TEST(DiffLineNumberRuler, WidthFollowsTheLargestNumber)
{
    DiffDisplayDefaults defaults;
    SplitTextDiffView small(true);
    small.update(gitFileDiff("a.txt", "one\n", "two\n").diff, 4, false, VisualDiff::Location::unstaged);
    SplitTextDiffView large(true);
    large.update(gitFileDiff("b.txt", numberedLines(12000), numberedLines(11999) + "changed\n").diff, 4, false,
                 VisualDiff::Location::unstaged);
    const int threeDigits = diffRuler(*small.textView()).thickness();
    EXPECT_GE(threeDigits, 30);
    EXPECT_GT(diffRuler(*large.textView()).thickness(), threeDigits); // two columns of five digits

    // A null diff has to empty the text and the line table together. Asking for row 0 afterwards
    // must give empty labels, although no such row is left.
    large.update(nullptr, 4, false, VisualDiff::Location::unstaged);
    EXPECT_TRUE(large.textView()->text().isEmpty());
    EXPECT_TRUE(large.textView()->lineNumbers().visualLines().empty());
    EXPECT_EQ(diffRuler(*large.textView()).labels(0), DiffLineNumberRulerView::RowLabels{});
}
