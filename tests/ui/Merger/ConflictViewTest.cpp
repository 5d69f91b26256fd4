/*
 * Checks the conflict view against real git conflicts: which sides it names and offers, and what
 * the work tree and index hold once a side is taken. A test first brings a repository to a stop in
 * git, then opens it in a tab and asks the fixture for the view of one path. Clicks go to the
 * view's own check boxes and buttons, and from there to the merge sheet, to an external tool or
 * straight to staging. These finish some time after the click, so the tests poll for the sheet,
 * for files or for an index free of unmerged entries before they compare contents.
 */
#include "Merger/ConflictView/MergeConflictButton.h"
#include "Merger/ConflictView/MergeConflictGraph.h"
#include "Merger/ConflictView/MergeConflictViewController.h"
#include "Diff/Text/Code/CodeTextView.h"
#include "Merger/MergerContentController.h"
#include "Merger/MergerSelectAllCheckbox.h"
#include "Merger/SideBySideMergeController.h"
#include "Merger/Text/MergeSourceTextView.h"
#include "Merger/Text/MergeTextView.h"
#include "platform/UserDefaults.h"
#include "ui/Merger/MergerTestSupport.h"
#include "ui/Merger/SubmoduleConflict.h"
#include "ui/AccessibleNames.h"
#include "ui/Screenshots.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>

namespace krel::test {
namespace {

// A file that can't be opened reads as an empty string, just like an empty file, so a missing
// result shows up as a failed comparison with the expected text.
std::string readWhole(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

class ConflictViewTest : public MergerTest {
protected:
    // A view that goes with the test.
    MergeConflictViewController* viewFor(RepositoryController* controller, const QString& path)
    {
        // The new view is built before the old one is deleted. A pointer from an earlier call
        // dangles after this line.
        view_.reset(conflictView(controller, path));
        return view_.get();
    }

    // The merge sheet that Resolve opened, once it has loaded; null when none did.
    static SideBySideMergeController* loadedMergeSheet()
    {
        SideBySideMergeController* sheet = nullptr;
        // The click on Resolve hands back no sheet, so the top-level widgets are searched again at
        // each poll. Hidden sheets are passed over, which keeps one that was closed but not yet
        // deleted from being taken for the new one. If the wait runs out, the pointer is still
        // null and the caller's assertion stops the test.
        waitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<SideBySideMergeController*>(widget); found && found->isVisible() && !found->isLoading())
                    sheet = found;
            return sheet != nullptr;
        });
        return sheet;
    }

    // `git ls-files -u` lists the index entries in stages 1 to 3, so empty output means that no
    // path is unmerged any more. It is also empty in a repository that never had a conflict, so
    // the caller must be sure there was one.
    static bool waitForStaged(TestRepo& repo)
    {
        return waitFor([&] { return repo.git({"ls-files", "-u"}).empty(); });
    }

    // Lives in the fixture, so it outlives the repository declared in a test body. A test that
    // makes several repositories in a loop has to reset it by hand at the end of each turn.
    std::unique_ptr<MergeConflictViewController> view_;
};

// `make` must leave the repository stopped in a conflict on "f"; `local` and `remote` are the
// names the two large buttons are then expected to carry.
struct SideNamesCase {
    const char* name;
    std::function<void(TestRepo&)> make;
    const char* local;
    const char* remote;
};

TEST_F(ConflictViewTest, SidesAreNamedAfterTheOperationThatStopped)
{
    // Both branches change the one line of "f" away from "base", so joining them in either
    // direction conflicts. It ends on "feature"; a case that needs "main" as its current branch
    // checks it out itself.
    const auto sides = [](TestRepo& repo) {
        repo.commitFile("f", "base\n", "base");
        repo.branch("feature");
        repo.commitFile("f", "local\n", "local");
        repo.checkout("feature");
        repo.commitFile("f", "remote\n", "remote");
    };
    // A rebase started on "feature" still expects "main" as local: git replays the feature commit
    // on top of main, so stage 2 holds main's text and stage 3 the text of the commit being
    // replayed. The merge and cherry-pick cases come to the same names by running on "main".
    const SideNamesCase cases[] = {
        {"merge", [&](TestRepo& repo) { sides(repo); repo.checkout("main"); repo.tryGit({"merge", "feature"}); },
         "main", "feature"},
        {"rebase", [&](TestRepo& repo) { sides(repo); repo.tryGit({"rebase", "main"}); }, "main", "feature"},
        {"cherry-pick", [&](TestRepo& repo) { sides(repo); repo.checkout("main"); repo.tryGit({"cherry-pick", "feature"}); },
         "main", "feature"},
        {"am",
         [&](TestRepo& repo) {
             sides(repo);
             const std::string patch = repo.git({"format-patch", "-1", "--stdout", "feature"});
             repo.checkout("main");
             // With -3 a patch that doesn't apply falls back to a three-way merge, which writes
             // the conflict stages into the index. Without it git would stop with no unmerged
             // entry, and there would be no conflict to view.
             repo.tryGit({"am", "-3"}, patch);
         },
         "main", "patch"},
        {"stash",
         [&](TestRepo& repo) {
             repo.commitFile("f", "base\n", "base");
             repo.write("f", "stashed\n");
             // Stashing puts "f" back to "base", so the next commit changes the same line as the
             // stash did and the pop conflicts.
             repo.git({"stash"});
             repo.commitFile("f", "local\n", "local");
             repo.tryGit({"stash", "pop"});
         },
         "main", "stash/patch"},
        {"revert",
         [&](TestRepo& repo) {
             repo.commitFile("f", "one\n", "one");
             repo.commitFile("f", "two\n", "two");
             repo.commitFile("f", "three\n", "three");
             // Undoing "two" means going from "two" back to "one", but the line now reads "three".
             // The stages are therefore base "two", local "three" and remote "one", and neither
             // side gets a branch name.
             repo.tryGit({"revert", "--no-edit", "HEAD~1"});
         },
         "local", "remote"},
    };
    for (const SideNamesCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        c.make(repo);
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        MergeConflictViewController* view = viewFor(controller, "f");
        // Asserted because the next line dereferences it. A failed assertion leaves the whole
        // test, so the cases after it don't run.
        ASSERT_TRUE(view->localVersionCheckBox()->gitPoint());
        EXPECT_EQ(view->localVersionCheckBox()->gitPoint()->friendlyName(), c.local);
        EXPECT_EQ(view->remoteVersionCheckBox()->gitPoint()->friendlyName(), c.remote);
        EXPECT_EQ(view->resolveButton()->text(), "Merge in Krel");
        EXPECT_FALSE(view->externalMergeToolButton()->isHidden());
        if (std::string(c.name) == "merge") {
            // The sheet names the same sides; a local side that is a branch shows its commit.
            QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
            ASSERT_TRUE(sheet);
            MergerSelectAllCheckbox* local = sheet->mergerContentController()->allLocalCheckbox();
            EXPECT_EQ(local->labels().gitPointTextField->text(), "main");
            // Polled, unlike the branch name, because the subject may be filled in after the sheet
            // has opened. "local" here is the message of main's last commit, not the name of the
            // side.
            EXPECT_TRUE(waitFor([local] { return local->labels().subjectTextField->text() == "local"; }));
            EXPECT_TRUE(sheet->mergerContentController()->allRemoteCheckbox()->stashTextField()->isHidden());
            sheet->cancelSheet();
        }
        if (std::string(c.name) == "stash") {
            QPointer<SideBySideMergeController> sheet = openSheet(controller, "f");
            ASSERT_TRUE(sheet);
            // The extra text field on the remote side is for a stash; the merge case above expects
            // the same field hidden.
            EXPECT_FALSE(sheet->mergerContentController()->allRemoteCheckbox()->stashTextField()->isHidden());
            EXPECT_EQ(sheet->mergerContentController()->allRemoteCheckbox()->stashTextField()->text(), "Applied changes");
            sheet->cancelSheet();
        }
        // The repository of this turn is destroyed at the closing brace, so the view on it has to
        // go first.
        view_.reset();
    }
}

TEST_F(ConflictViewTest, MergeInKrelOpensTheSheetAndOneSideIsChosenAndStaged)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MergeConflictViewController* view = viewFor(controller, "f");
    // When both sides have content, both start out chosen, and that is why Resolve opens the merge
    // sheet below instead of taking one side.
    EXPECT_TRUE(view->mergeConflictGraph()->local && view->mergeConflictGraph()->remote);
    view->resize(760, 300);
    EXPECT_TRUE(saveScreenshotsInBothPalettes(*view, "conflict-view"));

    view->resolveButton()->click();
    QPointer<SideBySideMergeController> sheet = loadedMergeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->mergerContentController()->mergeStatusLabel()->text(), " 0/3 ");
    EXPECT_EQ(sheet->mergerContentController()->mergeStatusLabel()->toolTip(), "Resolved 0 conflicts of 3");
    sheet->cancelSheet();
    // The view is used again below, so the cancelled sheet has to be gone first. Cancelling leaves
    // "f" in conflict.
    ASSERT_TRUE(waitForSheetEnd(sheet));

    // The small check box and the large button of a side go together.
    view->remoteCheckBox()->click();
    // One click on the small box must reach three places: the large button, the graph and the text
    // of Resolve. With a single side left there is nothing to merge, so the external tool is
    // hidden and Resolve names the side that remains.
    EXPECT_FALSE(view->remoteVersionCheckBox()->isChecked());
    EXPECT_FALSE(view->mergeConflictGraph()->remote);
    EXPECT_TRUE(view->externalMergeToolButton()->isHidden());
    EXPECT_EQ(view->resolveButton()->text(), "Choose 'main'");
    view->localVersionCheckBox()->click();
    EXPECT_FALSE(view->localCheckBox()->isChecked());
    EXPECT_EQ(view->resolveButton()->text(), "Select version to resolve with");
    EXPECT_FALSE(view->resolveButton()->isEnabled());
    // Only local is chosen from here on, so Resolve will take that side whole.
    view->localVersionCheckBox()->click();

    // Stage 2 is the local side. It has to be read before resolving, because staging the file
    // replaces stages 1 to 3 with a single entry and ":2:f" no longer exists.
    const std::string local = repo.git({"show", ":2:f"});
    view->resolveButton()->click();
    ASSERT_TRUE(waitForStaged(repo));
    EXPECT_EQ(readWhole(repo.file("f")), local);
    // ":f" is the staged content. Comparing it as well as the file shows that the side was both
    // written to the work tree and added to the index.
    EXPECT_EQ(repo.git({"show", ":f"}), local);
}

TEST_F(ConflictViewTest, AScreenReaderTogglesASideAndFindsTheMergerNamed)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MergeConflictViewController* view = viewFor(controller, "f");
    QAccessibleInterface* remote = QAccessible::queryAccessibleInterface(view->remoteCheckBox());
    ASSERT_TRUE(remote && remote->actionInterface());
    // Goes through the accessibility action rather than click(), yet must have the same effects on
    // the graph and on Resolve. The second toggle further down brings the side back, so that
    // Resolve opens the sheet.
    remote->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(view->remoteCheckBox()->isChecked());
    EXPECT_FALSE(view->mergeConflictGraph()->remote);
    EXPECT_EQ(view->resolveButton()->text(), "Choose 'main'");
    remote->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(view->mergeConflictGraph()->remote);

    // The two side cards are read by the side they take and how it changed the file.
    for (MergeConflictButton* side : {view->localVersionCheckBox(), view->remoteVersionCheckBox()}) {
        const QString name = QAccessible::queryAccessibleInterface(side)->text(QAccessible::Name);
        EXPECT_TRUE(name.contains(side->labels().gitPointTextField->text()) && name.contains(side->changeType()))
            << name.toStdString();
    }
    // The names are joined and compared with an empty string so that a failure prints which
    // controls have none.
    EXPECT_EQ(unnamedControls(view->window()).join(", ").toStdString(), "");

    view->resolveButton()->click();
    QPointer<SideBySideMergeController> sheet = loadedMergeSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "");
    // The conflict can be read in each pane, and the count of those left is said as it changes.
    MergerContentController* merger = sheet->mergerContentController();
    // The element type is spelled out so that panes of different classes are converted to their
    // common base; a bare braced list could not deduce it.
    for (CodeTextView* pane : std::initializer_list<CodeTextView*>{merger->remoteTextView(), merger->localTextView(),
                                                                    merger->resultTextView()}) {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(pane)->textInterface();
        ASSERT_TRUE(text);
        // Each row as it is, after the mark of its kind.
        const QStringList read = text->text(0, text->characterCount()).split(u'\n');
        // Asserted so that `read[row]` stays in range below. The split keeps empty parts, so an
        // empty row still counts as one.
        ASSERT_EQ(read.size(), pane->rowCount());
        for (int row = 0; row < pane->rowCount(); ++row)
            EXPECT_TRUE(read[row].endsWith(pane->text().mid(pane->rowStart(row), pane->rowLength(row)))) << row;
    }
    // A click() from code doesn't move the focus, so the focus is placed inside the merger first;
    // the message is expected on the control that has it.
    merger->localTextView()->setFocus();
    // Taking all local sides resolves the conflicts in one step, which brings the description
    // straight to its final text.
    merger->allLocalCheckbox()->checkbox()->click();
    // Said on the control with the keys, or on the merger while its window has none.
    const auto described = [&] {
        QWidget* focus = QApplication::focusWidget();
        QWidget* told = focus && merger->isAncestorOf(focus) ? focus : merger;
        return QAccessible::queryAccessibleInterface(told)->text(QAccessible::Description);
    };
    EXPECT_TRUE(waitFor([&] { return described() == "All conflicts resolved"; })) << described().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(merger->mergeStatusLabel())->text(QAccessible::Name),
              "All conflicts resolved");
    // Nothing chosen again, so that Cancel ends the sheet without asking to discard a choice.
    merger->allLocalCheckbox()->checkbox()->click();
    sheet->cancelSheet();
    ASSERT_TRUE(waitForSheetEnd(sheet));
}

TEST_F(ConflictViewTest, ADeletedSideIsChosenByDeletingTheFile)
{
    TestRepo repo;
    repo.commitFile("f", "base\n", "base");
    repo.branch("feature");
    repo.commitFile("f", "local\n", "local");
    repo.checkout("feature");
    repo.git({"rm", "-q", "f"});
    repo.commit("remote deletes");
    repo.checkout("main");
    // One side changed "f" and the other removed it, so git leaves stages 1 and 2 but no stage 3,
    // with main's text in the work tree.
    repo.tryGit({"merge", "feature"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MergeConflictViewController* view = viewFor(controller, "f");
    // Unlike a conflict with two contents, neither side is chosen beforehand, and there is nothing
    // to hand to a merge tool. The user must pick between keeping and deleting.
    EXPECT_FALSE(view->localVersionCheckBox()->isChecked());
    EXPECT_FALSE(view->remoteVersionCheckBox()->isChecked());
    EXPECT_FALSE(view->mergeConflictGraph()->local || view->mergeConflictGraph()->remote);
    EXPECT_EQ(view->resolveButton()->text(), "Select version to resolve with");
    EXPECT_TRUE(view->externalMergeToolButton()->isHidden());

    view->remoteVersionCheckBox()->click();
    EXPECT_EQ(view->resolveButton()->text(), "Delete file");
    view->resolveButton()->click();
    ASSERT_TRUE(waitForStaged(repo));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(repo.file("f"))));
    // "D" in the first column is a deletion in the index, and the blank second column says the
    // work tree agrees with it.
    EXPECT_EQ(repo.git({"status", "--porcelain"}), "D  f\n");
}

TEST_F(ConflictViewTest, ASubmoduleSideIsChosenByItsCommit)
{
    SubmoduleConflict conflict;
    TestRepo& repo = conflict.repo;
    TestRepo sub = conflict.submodule();
    // A branch keeps the submodule's HEAD: taking the other side loses nothing and asks nothing.
    sub.git({"branch", "-q", "kept"});
    // waitForStaged would return at once if nothing were unmerged, so the conflict is asserted
    // before it is resolved.
    ASSERT_NE(repo.git({"ls-files", "-u"}), "");
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    MergeConflictViewController* view = viewFor(controller, "sub");
    view->remoteVersionCheckBox()->click();
    // "main" is the remote side here, the other way round from the tests on "f".
    EXPECT_EQ(view->resolveButton()->text(), "Choose 'main'");
    view->resolveButton()->click();
    ASSERT_TRUE(waitForStaged(repo));
    // For a submodule the index entry is a commit id, so ":sub" resolves to the chosen commit. The
    // check after it shows that the submodule's own HEAD moved there too, not just the entry in
    // the parent.
    EXPECT_EQ(repo.git({"rev-parse", ":sub"}), conflict.mainSide + "\n");
    EXPECT_EQ(sub.revParse("HEAD"), conflict.mainSide);
}

TEST_F(ConflictViewTest, ExternalToolGetsStageCopiesThatStayUntilItEnds)
{
    for (const bool withBase : {true, false}) {
        SCOPED_TRACE(withBase ? "with base" : "added on both sides");
        TestRepo repo;
        if (withBase) {
            makeThreeConflicts(repo);
        } else {
            // This commit gives both branches a common ancestor that has no "f". Each then adds
            // its own, so the index holds stages 2 and 3 but no base.
            repo.commitFile("other", "o\n", "first");
            repo.branch("feature");
            repo.commitFile("f", "local\n", "local");
            repo.checkout("feature");
            repo.commitFile("f", "remote\n", "remote");
            repo.checkout("main");
            repo.tryGit({"merge", "feature"});
        }
        // A file of the user's with a stage copy's name is left alone.
        repo.write("f.~LOCAL", "mine\n");
        TempDir dir;
        const std::string record = dir.file("record");
        const std::string release = dir.file("release");
        const std::string script = dir.file("tool.sh");
        {
            // The script notes each argument as "file" or "arg", depending on whether it names an
            // existing file. The notes go to a ".part" file that is renamed last, after the copy
            // of $1, so once the record exists both are complete. The tool then waits for the
            // release file, at most 300 times 0.05 s, about 15 seconds, so it ends even if the
            // test fails early. The inner scope closes the script before it is run.
            QFile file(QString::fromStdString(script));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(("#!/bin/sh\n"
                        "for f in \"$@\"; do if [ -f \"$f\" ]; then echo \"file $f\"; else echo \"arg $f\"; fi; done > '" +
                        record + ".part'\n"
                        "cp \"$1\" '" + dir.file("local-copy") + "'\n"
                        "mv '" + record + ".part' '" + record + "'\n"
                        "i=0; while [ ! -e '" + release + "' ] && [ $i -lt 300 ]; do sleep 0.05; i=$((i+1)); done\n")
                           .c_str());
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        }
        // The order of the variables is the order of the recorded lines: 0 is local, 1 remote, 2
        // base and 3 the merged file.
        UserDefaults::standard().setExternalMergeTool(
            MergeTool::custom(QString::fromStdString(script), {"$LOCAL", "$REMOTE", "$BASE", "$MERGED"}));
        RepositoryController* controller = openTab(repo);
        ASSERT_TRUE(controller);
        MergeConflictViewController* view = viewFor(controller, "f");
        ASSERT_FALSE(view->externalMergeToolButton()->isHidden());
        view->externalMergeToolButton()->click();
        ASSERT_TRUE(waitFor([&] { return QFile::exists(QString::fromStdString(record)); }));
        // Without a base the third argument is empty and is noted as "arg " with a trailing blank.
        // That line isn't empty, so it survives the split and there are four lines in both runs.
        const QStringList lines = QString::fromStdString(readWhole(record)).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << readWhole(record);
        EXPECT_TRUE(lines[0].startsWith("file ") && lines[0].endsWith("f.~LOCAL"));
        EXPECT_TRUE(lines[1].startsWith("file ") && lines[1].endsWith("f.~REMOTE"));
        if (withBase)
            EXPECT_TRUE(lines[2].startsWith("file ") && lines[2].endsWith("f.~BASE"));
        else
            EXPECT_EQ(lines[2], "arg ");
        EXPECT_EQ(lines.back(), "file " + QString::fromStdString(repo.file("f")));
        // Compares what the tool itself could read from $1 with stage 2, so the copy was already
        // filled when the tool started.
        EXPECT_EQ(readWhole(dir.file("local-copy")), repo.git({"show", ":2:f"}));

        // The copies stay while the tool runs and go when it ends.
        const QString localCopy = lines[0].mid(5);
        ASSERT_FALSE(localCopy.startsWith(QString::fromStdString(repo.path())));
        EXPECT_TRUE(QFile::exists(localCopy));
        // Opening for writing creates the file, which is the signal the script waits for; the
        // temporary QFile closes it again at once.
        QFile(QString::fromStdString(release)).open(QIODevice::WriteOnly);
        EXPECT_TRUE(waitFor([&] { return !QFile::exists(localCopy); }));
        EXPECT_EQ(readWhole(repo.file("f.~LOCAL")), "mine\n");
        view_.reset();
    }
}

TEST_F(ConflictViewTest, AResolvedFileShowsItsDiffAndIsStaged)
{
    TestRepo repo;
    makeThreeConflicts(repo);
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    controller->showCommitView(false);
    // The repository status and the unmerged file are taken from the document below, so the
    // refresh must have ended before they are read.
    ASSERT_TRUE(waitForRefresh(controller));
    // --union keeps the lines of both sides and writes no conflict markers. The text is thus
    // resolved while the index still lists "f" as unmerged, which is the state this test is about.
    const std::string merged = mergeFileOfStages(repo, "f", "--union");
    repo.write("f", merged);
    MergeConflictViewController* view = viewFor(controller, "f");
    view->showConflict(nullptr, controller->document()->gitModule(), unmergedFile(controller, "f"),
                       controller->document()->repositoryStatus()->repositoryState, true);
    EXPECT_TRUE(view->conflictView()->isHidden());
    EXPECT_FALSE(view->conflictResolvedView()->isHidden());
    view->stageButton()->click();
    ASSERT_TRUE(waitForStaged(repo));
    // Staging takes the text as it stands in the work tree; neither side replaces it.
    EXPECT_EQ(repo.git({"show", ":f"}), merged);
}

} // namespace
} // namespace krel::test
