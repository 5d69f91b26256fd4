/*
 * Runs the commit view's ignore and LFS items on small git repositories and lets git itself judge
 * the outcome through `ls-files`, `check-ignore`, `check-attr` and `status`. The menu tests pass
 * through chooseInFileSubmenu, which sends real key and mouse events, then wait for the written
 * file or the closed sheet, and then for the repository's jobs, before they question git. Two
 * tests build the pattern sheet directly and read its widgets. The last test is a plain table for
 * the escaping function and needs neither repository nor window.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/Ignore/AddGitIgnorePatternController.h"
#include "CommitView/Ignore/IgnoreSubmenus.h"
#include "Git/Commands/Repository/Repository.h"
#include "Git/Repository/GitModule.h"
#include "platform/Gui/DesignConsts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>

namespace krel::test {
namespace {

// A file that can't be opened gives an empty string, so a test can poll this until the first
// pattern has been written.
std::string ignoreFileText(const TestRepo& repo)
{
    QFile file(QString::fromStdString(repo.file(".gitignore")));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Makes the preview and git's output comparable whatever their order. Skipping empty parts also
// drops the piece after git's last newline, which would otherwise make the line count one too
// high.
QStringList sortedLines(QString text)
{
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Opens the file's menu in the unstaged list, goes into its submenu with the arrow key and clicks
// the item there, as a user does.
void chooseInFileSubmenu(CommitController* view, const QString& file, const QString& submenuTitle,
                         const QString& itemTitle)
{
    openListMenu(view, true, file);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(menu);
    QAction* entry = menuItem(*menu, submenuTitle);
    ASSERT_TRUE(entry && entry->menu());
    // The Right key opens the submenu of the active action, so the entry has to be made active
    // first.
    menu->setActiveAction(entry);
    QTest::keyClick(menu, Qt::Key_Right);
    QMenu* submenu = entry->menu();
    // The click below is aimed with the submenu's geometry and needs it on screen.
    ASSERT_TRUE(waitFor([&] { return submenu->isVisible(); }));
    QAction* item = menuItem(*submenu, itemTitle);
    ASSERT_TRUE(item);
    QTest::mouseClick(submenu, Qt::LeftButton, {}, submenu->actionGeometry(item).center());
}

class IgnorePatternsTest : public StagingTest {
protected:
    // Mixes tracked and untracked files, so that a pattern such as "*.log" has one of each to
    // find: kept.log is committed, new.log is not. "[a].txt" and "a.txt" stand side by side
    // because the first name, read as a pattern, matches the second file.
    static void makeFiles(TestRepo& repo)
    {
        repo.commit("base", {{"kept.log", "k\n"}, {"src/a.c", "a\n"}, {"[a].txt", "t\n"}, {"a.txt", "t\n"}});
        repo.write("new.log", "n\n");
        repo.write("build/out.o", "o\n");
        repo.write("src/b.c", "b\n");
        repo.write("star*.txt", "s\n");
    }
};

TEST_F(IgnorePatternsTest, PreviewListsWhatGitWouldIgnore)
{
    TestRepo repo;
    makeFiles(repo);
    const auto module = std::make_shared<GitModule>(QString::fromStdString(repo.path()),
                                                    QString::fromStdString(repo.gitDir()));
    // The expected counts are 2 for "*.log", 1 for "build/", 2 for "src" and 0 for the last.
    // "[a].txt" is a character class and finds a.txt; its escaped form finds the file "[a].txt"
    // instead.
    for (const char* pattern : {"*.log", "build/", "src", "[a].txt", "\\[a\\].txt", "nothing-matches"}) {
        auto* sheet = new AddGitIgnorePatternController(module, QString::fromLatin1(pattern));
        // The wait depends on the signal coming after the constructor has returned, since the spy
        // is attached only here.
        QSignalSpy updated(sheet, &AddGitIgnorePatternController::previewUpdated);
        ASSERT_TRUE(waitFor([&] { return !updated.isEmpty(); })) << pattern;
        // `-c` and `-o` together cover tracked and untracked files, and `-i` keeps those that
        // match the given pattern.
        const QString git = QString::fromStdString(
            repo.git({"ls-files", "-ci", "-o", std::string("--exclude=") + pattern}));
        EXPECT_EQ(sortedLines(sheet->previewTextView->toPlainText()), sortedLines(git)) << pattern;
        const qsizetype count = sortedLines(git).size();
        // Only a count of one takes the singular; zero reads "0 files match".
        EXPECT_EQ(sheet->matchesLabel->text(),
                  count == 1 ? QStringLiteral("1 file matches") : QString::number(count) + " files match");
        delete sheet;
    }
}

// The Ignore submenu's "Ignore <name>" item: that file is ignored, no other, not even its
// namesake in a folder below; a tracked one leaves the index.
TEST_F(IgnorePatternsTest, IgnoringAFileMatchesExactlyThatFile)
{
    // Written into .gitignore unescaped, most of these would mean something else: brackets and
    // stars are wildcards, a leading "#" starts a comment, a leading "!" negates, a backslash
    // escapes and a trailing space is dropped.
    const char* names[] = {"[a].txt", "star*.txt", "#hash.txt", "!bang.txt", "back\\slash.txt", "trail ", " lead.txt",
                           "spa ce é.txt", "plain.log"};
    for (const char* name : names) {
        TestRepo repo;
        const std::string namesake = std::string("sub/") + name;
        // The file is committed so that ignoring it must also take it out of the index. The
        // namesake in sub/ would be caught by a pattern not anchored to the top folder.
        repo.commit("base", {{"a.txt", "t\n"}, {name, "tracked\n"}, {namesake, "namesake\n"}});
        // A tracked file is listed as unstaged only once it differs from the index.
        repo.write(name, "changed\n");
        repo.write("stars.txt", "s\n");
        repo.write("hash.txt", "h\n");
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view) << name;
        ASSERT_TRUE(waitFor([&] { return listFile(view, false, QString::fromUtf8(name)).has_value(); })) << name;
        ASSERT_NO_FATAL_FAILURE(chooseInFileSubmenu(view, QString::fromUtf8(name), QStringLiteral("Ignore"),
                                                    "Ignore " + QString::fromUtf8(name)))
            << name;
        ASSERT_TRUE(waitFor([&] { return !ignoreFileText(repo).empty(); })) << name;
        // The ignore file may appear before the index has been updated, so the jobs have to end
        // before git is asked.
        ASSERT_TRUE(waitForJobs(view->repositoryController())) << name;
        // Without ":(literal)" git would also read the name as a wildcard, and "[a].txt" could
        // list a.txt.
        EXPECT_EQ(repo.git({"ls-files", "--", std::string(":(literal)") + name}), "") << name;
        // Exit code 0 means ignored. By default check-ignore passes over tracked files;
        // `--no-index` makes it judge by the patterns alone, which the checks on the tracked a.txt
        // and namesake below depend on.
        EXPECT_EQ(repo.tryGit({"check-ignore", "-q", "--no-index", "--", name}).exitCode, 0) << name;
        // With `-z` git prints the raw name and a NUL byte instead of quoting names such as the
        // one with "é".
        EXPECT_EQ(repo.git({"ls-files", "-z", "--", std::string(":(literal)") + namesake}), namesake + '\0') << name;
        // The c_str() gives all entries of the braced list one type, which the loop needs to
        // deduce it.
        for (const std::string other : {"a.txt", "stars.txt", "hash.txt", namesake.c_str()})
            EXPECT_NE(repo.tryGit({"check-ignore", "-q", "--no-index", "--", other}).exitCode, 0) << name << " " << other;
    }
}

// The LFS submenu's "Track <name>" item: the file itself becomes an LFS file, no other.
TEST_F(IgnorePatternsTest, TrackingAFileWithLfsMatchesExactlyItsName)
{
    // A space would end the pattern in .gitattributes, a leading dash could be taken for an
    // option, and the last name would create a file "ran" if a shell ever expanded it, which the
    // final check looks for.
    for (const char* name : {"[a].bin", "star*.bin", "sp ace.bin", "-opt.bin", "$(touch ran).bin"}) {
        TestRepo repo;
        repo.commit("base", {{"a.bin", "a\n"}, {"stars.bin", "s\n"}});
        // `--local` puts the LFS filters into this repository's configuration and leaves the
        // user's alone.
        repo.git({"lfs", "install", "--local"});
        repo.write(name, "new\n");
        CommitController* view = commitViewOf(openTab(repo));
        ASSERT_TRUE(view) << name;
        // The LFS state and the file list must both have been read before the menu is opened.
        ASSERT_TRUE(waitFor([&] { return view->repositoryController()->document()->repositoryData() &&
                                         view->repositoryController()->document()->repositoryData()->gitLfsInitialized &&
                                         listFile(view, false, QString::fromUtf8(name)); })) << name;
        ASSERT_NO_FATAL_FAILURE(chooseInFileSubmenu(view, QString::fromUtf8(name), QStringLiteral("LFS"),
                                                    "Track " + QString::fromUtf8(name)))
            << name;
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(QString::fromStdString(repo.file(".gitattributes"))); })) << name;
        ASSERT_TRUE(waitForJobs(view->repositoryController())) << name;
        // The output has the form "path: attribute: value"; "unspecified" below means that no rule
        // matched.
        EXPECT_EQ(repo.git({"check-attr", "filter", "--", name}), std::string(name) + ": filter: lfs\n");
        for (const char* other : {"a.bin", "stars.bin"})
            EXPECT_EQ(repo.git({"check-attr", "filter", "--", other}), std::string(other) + ": filter: unspecified\n")
                << name;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(repo.file("ran")))) << name;
    }
}

TEST_F(IgnorePatternsTest, SheetAppendsThePatternOnANewLine)
{
    TestRepo repo;
    makeFiles(repo);
    // The file ends without a newline, so a plain append would give the single pattern
    // "first*.log".
    repo.write(".gitignore", "first");
    repo.git({"add", ".gitignore"});
    RepositoryController* controller = openTab(repo);
    ASSERT_TRUE(controller);
    auto* sheet = new AddGitIgnorePatternController(controller->document()->gitModule(), "*.log");
    QSignalSpy ended(sheet, &KrelSheetController::sheetEnded);
    sheet->showSheet(tabOf(controller));
    // Patterns are typed in the font of the other message editors.
    EXPECT_EQ(sheet->patternTextView->font(), DesignConsts::messageEditorFont());
    sheet->patternTextView->setPlainText("*.log\n#keep\n");
    sheet->submit();
    ASSERT_TRUE(waitFor([&] { return !ended.isEmpty(); }));
    // "first" gets its missing newline, then each of the three typed lines is added with one of
    // its own. The last typed line is empty, hence the double newline at the end. "#keep" gains a
    // backslash and so counts as a pattern, not a comment.
    EXPECT_EQ(ignoreFileText(repo), "first\n*.log\n\\#keep\n\n");
    // The tracked log left the index; the untracked one only got ignored.
    EXPECT_EQ(repo.git({"ls-files", "kept.log"}), "");
    EXPECT_EQ(repo.git({"status", "--porcelain", "--", "kept.log"}), "D  kept.log\n");
}

// A "#" is a comment only at the start of a line: a pattern the user escaped, or one with "#"
// inside, ignores the files the preview names.
TEST_F(IgnorePatternsTest, CustomPatternWithHashIgnoresWhatThePreviewShows)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "t\n"}});
    for (const char* name : {"#draft.txt", "#plain.txt", "notes#1.txt", "#other.txt"})
        repo.write(name, "n\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, QStringLiteral("#draft.txt")).has_value(); }));
    ASSERT_NO_FATAL_FAILURE(
        chooseInFileSubmenu(view, QStringLiteral("#draft.txt"), QStringLiteral("Ignore"), QStringLiteral("Custom Pattern…")));
    // Becomes null once the sheet is destroyed, which is how the test later sees that it has
    // closed.
    QPointer<AddGitIgnorePatternController> sheet;
    ASSERT_TRUE(waitFor([&] {
        sheet = tabOf(view->repositoryController())->findChild<AddGitIgnorePatternController*>();
        return sheet && sheet->isVisible();
    }));
    // Selects what the sheet opened with, so that the typing replaces it.
    QTest::keyClick(sheet->patternTextView, Qt::Key_A, Qt::ControlModifier);
    // The three lines cover a "#" that is already escaped and must not be escaped again, one that
    // still needs it, and one inside a name that needs none.
    QTest::keyClicks(sheet->patternTextView, "\\#draft.txt");
    QTest::keyClick(sheet->patternTextView, Qt::Key_Return);
    QTest::keyClicks(sheet->patternTextView, "#plain.txt");
    QTest::keyClick(sheet->patternTextView, Qt::Key_Return);
    QTest::keyClicks(sheet->patternTextView, "notes#1.txt");
    // Waits for the preview of the complete text, since shorter counts may show while typing goes
    // on.
    ASSERT_TRUE(waitFor([&] { return sheet->matchesLabel->text() == QStringLiteral("3 files match"); }))
        << sheet->matchesLabel->text().toStdString();
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    for (const char* name : {"#draft.txt", "#plain.txt", "notes#1.txt"})
        EXPECT_EQ(repo.tryGit({"check-ignore", "-q", "--", name}).exitCode, 0) << name << "\n" << ignoreFileText(repo);
    EXPECT_NE(repo.tryGit({"check-ignore", "-q", "--", "#other.txt"}).exitCode, 0) << ignoreFileText(repo);
}

// "Ignore All Files in '<folder>'…" ignores that folder, not the folders its name matches as a
// pattern ("[a]" would be "a") nor namesakes below.
TEST_F(IgnorePatternsTest, IgnoringAFolderMatchesExactlyThatFolder)
{
    TestRepo repo;
    repo.commit("base", {{"kept.txt", "k\n"}});
    // "a" is what "[a]" would match as a wildcard, and "sub/[a]" what it would match if not tied
    // to the top folder.
    for (const char* name : {"[a]/x.txt", "a/y.txt", "sub/[a]/z.txt"})
        repo.write(name, "n\n");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return listFile(view, false, QStringLiteral("[a]/x.txt")).has_value(); }));
    ASSERT_NO_FATAL_FAILURE(chooseInFileSubmenu(view, QStringLiteral("[a]"), QStringLiteral("Ignore"),
                                                QStringLiteral("Ignore All Files in '[a]'…")));
    QPointer<AddGitIgnorePatternController> sheet;
    ASSERT_TRUE(waitFor([&] {
        sheet = tabOf(view->repositoryController())->findChild<AddGitIgnorePatternController*>();
        return sheet && sheet->isVisible();
    }));
    ASSERT_TRUE(waitFor([&] { return sheet->matchesLabel->text() == QStringLiteral("1 file matches"); }))
        << sheet->matchesLabel->text().toStdString();
    EXPECT_EQ(sheet->previewTextView->toPlainText(), QStringLiteral("[a]/x.txt"));
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet; }));
    ASSERT_TRUE(waitForJobs(view->repositoryController()));
    EXPECT_EQ(repo.tryGit({"check-ignore", "-q", "--", "[a]/x.txt"}).exitCode, 0) << ignoreFileText(repo);
    for (const char* other : {"a/y.txt", "sub/[a]/z.txt"})
        EXPECT_NE(repo.tryGit({"check-ignore", "-q", "--", other}).exitCode, 0) << other << "\n" << ignoreFileText(repo);
}

// A path with a slash inside is already tied to the top folder by git's rules and gets no prefix.
// A bare name would match at any depth, so it gets a leading slash: "[a].txt" becomes
// "/\[a\].txt".
TEST(IgnoreFilesEscaping, EveryPatternCharacterIsEscaped)
{
    // Each trailing space is escaped by itself, so two spaces become two escaped ones, while the
    // space within "mid dle" stays as it is.
    const std::pair<QString, QString> cases[] = {
        {"dir/a.txt", "dir/a.txt"}, {"[a].txt", "/\\[a\\].txt"}, {"d/*?", "d/\\*\\?"},
        {"d/#x", "d/\\#x"},         {"d/!x", "d/\\!x"},         {"d/a\\b", "d/a\\\\b"},
        {"d/trail  ", "d/trail\\ \\ "}, {"mid dle", "/mid dle"},
    };
    for (const auto& [path, pattern] : cases)
        EXPECT_EQ(git::repository::escapedIgnorePattern(path), pattern) << path.toStdString();
}

} // namespace
} // namespace krel::test
