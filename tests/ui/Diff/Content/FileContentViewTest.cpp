/*
 * Drives the file content pane with live widgets and checks what it shows for text, binary, image,
 * LFS, oversized and absent content, then its context menu, its syntax colours and its find bar. A
 * path is loaded out of a commit, handed to the view with setContent, and made visible by reload;
 * the tests then cast the view's current subview to learn which kind of pane was chosen. The
 * repository behind this is built once and shared, while each test makes its own window and view.
 * Preferences, the pointer position and keyboard focus are state outside the pane, so the tests
 * that depend on them set them first.
 */
#include "Appearance/Theme.h"
#include "Diff/Content/BinaryFileContentView.h"
#include "Diff/Content/FileContentView.h"
#include "Diff/Content/TextContentView.h"
#include "Diff/DiffDisplayEvents.h"
#include "Diff/Image/BinaryContentView.h"
#include "Diff/Image/BinaryDiffView.h"
#include "Diff/Text/Code/CodeFindBar.h"
#include "Diff/Text/Layouts/FileViewHeaderController.h"
#include "Git/Commands/Revision/Files/LoadFileContent.h"
#include "Git/Content/ImageContent.h"
#include "Git/Content/LfsContent.h"
#include "Git/Content/TextContent.h"
#include "Jobs/JobQueue.h"
#include "RepositoryTab/RepositoryController.h"
#include "platform/UserDefaults.h"
#include "support/ShaText.h"
#include "support/StubPrograms.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"
#include "support/TestWaitsHere.h"
#include "ui/RepositoryTab/TabTestSupport.h"
#include "Jobs/WorkerPool.h"
#include "Widgets/Labels/RoundedBackgroundLabel.h"
#include "Widgets/Views/FallbackView.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QDir>
#include <QCursor>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// One commit holding a file of every kind the content pane tells apart.
struct FileContentFixture {
    TestRepo repo;
    std::string commit;
    GitModulePtr module;

    // Builds a 7-byte header, three bytes per round ("ab" and a zero byte) and a 9-byte trailer,
    // so a count of 5 gives 31 bytes and 6 gives 34. The zero is appended as a char because a
    // literal "ab\0" passed to std::string would end at the zero.
    static std::string withZeroBytes(int count)
    {
        std::string text = "header\n";
        for (int i = 0; i < count; ++i)
            text += std::string("ab") + '\0';
        return text + "\ntrailer\n";
    }

    FileContentFixture()
    {
        // The application object has to exist before any widget, and since the panes reach this
        // fixture first, creating it here covers them.
        uiApplication();
        // The contents sit on the edges the tests look at: five zero bytes against six, and at.txt
        // with exactly 1048576 bytes, newline included, against over.txt with one byte more.
        // model.bin holds only the LFS pointer text, not the large object it names.
        commit = repo.commit("files", {{"src/main.cpp", "int main()\n{\n\treturn 0; // done\n}\n"},
                                       {"unicode.txt", "Grüße, 世界\n"},
                                       {"five.dat", withZeroBytes(5)},
                                       {"six.dat", withZeroBytes(6)},
                                       {"at.txt", std::string((1 << 20) - 1, 'a') + "\n"},
                                       {"over.txt", std::string(1 << 20, 'a') + "\n"},
                                       {"pic.svg", "<svg/>\n"},
                                       {"model.bin",
                                        "version https://git-lfs.github.com/spec/v1\noid sha256:" +
                                            std::string(64, 'e') + "\nsize 5000000000\n"}});
        module = GitModule::locate(QString::fromStdString(repo.path()));
    }
    static FileContentFixture& shared()
    {
        // Built on the first call and kept until the process ends, so the tests share one commit
        // and must leave the repository as they found it.
        static FileContentFixture fixture;
        return fixture;
    }
    // Waits for the load to finish and returns its result, so callers can go on to the view
    // without handling the asynchronous part themselves.
    FileContentView::Result load(const QString& path) const { return testWaitsFor([&] {
        return git::revisions::fileContent(*module, sha(commit), path);
    }); }
};

// The menu a right click on the text asks for.
std::unique_ptr<QMenu> menuOf(TextContentView& text)
{
    // The signal carries the address of this pointer for a connected slot to fill in. If nothing
    // fills it, the result stays null, which is how a view that offers no menu is recognised.
    std::unique_ptr<QMenu> menu;
    emit text.codeTextView()->contextMenuRequested(&menu);
    return menu;
}

// The pane of a repository view in no tab, unless given a tab's view.
struct FileContentPane {
    FileContentFixture& fixture = FileContentFixture::shared();
    std::unique_ptr<krel::RepositoryController> viewInNoTab;
    // Declared before the view, which takes it as parent and is deleted with it. It also comes
    // after the controller, so on destruction the widgets go first and never outlive the
    // controller they were given.
    QWidget window;
    FileContentView* view = new FileContentView(&window);
    explicit FileContentPane(krel::RepositoryController* tabView = nullptr)
    {
        if (!tabView) {
            viewInNoTab = std::make_unique<krel::RepositoryController>();
            viewInNoTab->document()->setJobQueue(krel::JobQueue::create());
            viewInNoTab->document()->setGitModule(fixture.module);
            tabView = viewInNoTab.get();
        }
        view->setRepositoryController(tabView);
        // The window has no layout, so the view needs its own size; resizing the window alone
        // would not resize it.
        window.resize(800, 600);
        view->resize(800, 600);
        window.show();
    }
    // Runs before the members are destroyed, so background work gets up to a minute to finish
    // while the window, view and controller still exist.
    ~FileContentPane() { krel::WorkerPool::shared().waitUntilIdle(std::chrono::minutes(1)); }
    void show(const QString& path)
    {
        view->setContent(fixture.load(path));
        view->reload();
    }
    // Null when another kind of subview is showing, so asserting on the result also checks which
    // kind was chosen. The pointer should be fetched again after each show, since the subview can
    // be replaced.
    TextContentView* text() const { return qobject_cast<TextContentView*>(view->subView()); }
    FallbackView* placeholder() const { return qobject_cast<FallbackView*>(view->subView()); }
};

} // namespace

TEST(FileContentView, textEqualsWhatGitShows)
{
    FileContentPane pane;
    // five.dat is listed with the plain text files because five zero bytes still count as text;
    // the next test shows that six do not.
    for (const char* path : {"src/main.cpp", "unicode.txt", "five.dat"}) {
        pane.show(path);
        ASSERT_TRUE(pane.text()) << path;
        EXPECT_EQ(pane.text()->codeTextView()->text(),
                  q(pane.fixture.repo.git({"show", pane.fixture.commit + ":" + path})))
            << path;
        EXPECT_EQ(pane.view->shownHeaderHeight(), 19);
        EXPECT_TRUE(pane.view->headerController()->ignoreWhitespacesToggleButton()->isHidden());
    }
}

TEST(FileContentView, binaryKindsShowInTheBinaryPane)
{
    FileContentPane pane;
    pane.show("six.dat");
    auto* binary = qobject_cast<BinaryFileContentView*>(pane.view->subView());
    ASSERT_TRUE(binary);
    ASSERT_TRUE(binary->binaryContent());
    EXPECT_FALSE(std::dynamic_pointer_cast<const TextContent>(binary->binaryContent()));
    // The file's own 34 bytes are expected. The static_cast is unchecked and relies on the content
    // being a BinaryContent.
    EXPECT_EQ(static_cast<const BinaryContent&>(*binary->binaryContent()).size(),
              qint64(FileContentFixture::withZeroBytes(6).size()));

    pane.show("pic.svg");
    ASSERT_EQ(pane.view->subView(), binary) << "the binary pane is kept for the next binary file";
    EXPECT_TRUE(std::dynamic_pointer_cast<const ImageContent>(binary->binaryContent()));

    pane.show("model.bin");
    const auto lfs = std::dynamic_pointer_cast<const LfsContent>(binary->binaryContent());
    ASSERT_TRUE(lfs);
    // The size comes from the pointer's "size" line, not from the length of the pointer file.
    // 5000000000 does not fit in 32 bits, so a narrower type anywhere on the way would change it.
    EXPECT_EQ(lfs->size(), 5000000000);
    EXPECT_FALSE(binary->binaryContentView()->lfsLabel()->isHidden());
}

TEST(FileContentView, textOverTheLimitWaitsForLoadDiff)
{
    FileContentPane pane;
    pane.show("at.txt");
    ASSERT_TRUE(pane.text());
    // The text is plain ASCII, so characters and bytes agree: 1048575 letters and a newline make
    // 1048576, the largest size still shown straight away.
    EXPECT_EQ(pane.text()->codeTextView()->text().size(), 1 << 20);

    pane.show("over.txt");
    ASSERT_TRUE(pane.placeholder());
    EXPECT_EQ(pane.placeholder()->titleLabel()->text(), "Large diffs are not rendered by default");
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
    // The click must swap the placeholder for the text before it returns, as the next line looks
    // at the subview without waiting.
    pane.placeholder()->button()->click();
    ASSERT_TRUE(pane.text());
    EXPECT_EQ(pane.text()->codeTextView()->text().size(), (1 << 20) + 1);

    // No content: an empty placeholder, without the button of the earlier one.
    pane.show("over.txt");
    pane.view->setContent(std::nullopt);
    pane.view->reload();
    ASSERT_TRUE(pane.placeholder());
    EXPECT_TRUE(pane.placeholder()->titleLabel()->isHidden());
    EXPECT_TRUE(pane.placeholder()->button()->isHidden());
    EXPECT_EQ(pane.view->shownHeaderHeight(), 0);
}

TEST(FileContentView, failuresChangeNothingAndKindsReplaceTheView)
{
    FileContentPane pane;
    pane.show("unicode.txt");
    TextContentView* first = pane.text();
    ASSERT_TRUE(first);
    // Neither a cancelled load nor a real error may disturb what is on screen, so the very same
    // text view has to be there afterwards.
    pane.view->showContent(krel::ResultError(krel::ResultError::Kind::canceled), false);
    pane.view->showContent(krel::ResultError(krel::ResultError::Kind::bug, "Blob not found"), false);
    EXPECT_EQ(pane.view->subView(), first);

    pane.show("pic.svg");
    EXPECT_TRUE(qobject_cast<BinaryFileContentView*>(pane.view->subView()));
    pane.show("unicode.txt");
    ASSERT_TRUE(pane.text());
}

TEST(FileContentView, contextMenuOffersCopy)
{
    FileContentPane pane;
    pane.show("src/main.cpp");
    ASSERT_TRUE(pane.text());
    std::unique_ptr<QMenu> menu = menuOf(*pane.text());
    ASSERT_TRUE(menu);
    QStringList titles;
    // Folding the enabled state into the title lets one list comparison check the wording, the
    // order and what is greyed out.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            titles << action->text() + (action->isEnabled() ? "" : " (off)");
    EXPECT_EQ(titles, QStringList({"History for Selected Lines (off)", "Copy"}));
    // A selection has lines whose history can be shown.
    pane.text()->codeTextView()->setSelection(0, 3);
    // The menu is requested again so that it reflects the selection. Assigning it destroys the
    // previous menu, so no action taken from that one may be used from here on.
    menu = menuOf(*pane.text());
    const QList<QAction*> items = menu->actions();
    const auto history = std::find_if(items.begin(), items.end(),
                                      [](QAction* item) { return item->text() == "History for Selected Lines"; });
    ASSERT_NE(history, items.end());
    EXPECT_TRUE((*history)->isEnabled());
    // A text view outside any file content view has nothing to supply a menu, so the pointer comes
    // back null.
    TextContentView bare;
    EXPECT_FALSE(menuOf(bare));
}

class FileContentViewInTab : public TabTest {};

// The line under the pointer opens in an installed code editor, at that line of the work tree's file.
TEST_F(FileContentViewInTab, contextMenuRevealsTheLineUnderThePointerInAnEditor)
{
    ProgramsOnPath bin;
    const std::string openedWith = bin.file("opened-with");
    bin.add("code", "echo \"$@\" > '" + openedWith + "'\n");
    RepositoryController* tabView = openTab(FileContentFixture::shared().repo);
    ASSERT_TRUE(tabView);
    FileContentPane pane(tabView);
    pane.show("src/main.cpp");
    ASSERT_TRUE(pane.text());
    CodeTextView* code = pane.text()->codeTextView();
    // Finds the character after the second newline. The newlines are at 10 and 12, so the third
    // line starts at 13, on the tab before "return".
    const qsizetype thirdLine = code->text().indexOf(u'\n', code->text().indexOf(u'\n') + 1) + 1;
    // Two pixels in and half a line down puts the point inside the row instead of on its border
    // with the second line.
    const QPointF point = code->characterPoint(thirdLine) + QPointF(2, code->lineHeight() / 2);
    // The menu request carries no position, so the real pointer has to be over the line before the
    // menu is asked for.
    QCursor::setPos(code->viewport()->mapToGlobal(QPointF(point.x(), code->viewportY(point.y())).toPoint()));
    std::unique_ptr<QMenu> menu = menuOf(*pane.text());
    ASSERT_TRUE(menu);
    QAction* reveal = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Reveal Line in Visual Studio Code")
            reveal = action;
    ASSERT_TRUE(reveal);
    reveal->trigger();
    const std::string file = QDir(pane.fixture.module->path()).filePath("src/main.cpp").toStdString();
    // The editor runs as a separate process, so its output file is polled. The closing newline is
    // the one echo adds.
    EXPECT_TRUE(waitFor([&] { return fileBytes(openedWith) == "--goto " + file + ":3:0\n"; })) << fileBytes(openedWith);
}

TEST(TextContentView, syntaxColoursFollowTheSwitch)
{
    auto& defaults = krel::UserDefaults::standard();
    defaults.set(krel::PreferenceKey::disableSyntaxHighlighting, true);
    FileContentPane pane;
    pane.show("src/main.cpp");
    CodeTextView* code = pane.text()->codeTextView();
    const qsizetype keyword = code->text().indexOf("return");
    EXPECT_FALSE(code->temporaryForegroundAt(keyword));

    // The preference is stored before the signal goes out, so whatever reacts to the signal reads
    // the new value. The colours are expected to have changed by the time emit returns.
    defaults.set(krel::PreferenceKey::disableSyntaxHighlighting, false);
    emit DiffDisplayEvents::shared().diffDisableSyntaxHighlightingChanged();
    EXPECT_TRUE(code->temporaryForegroundAt(keyword));

    defaults.set(krel::PreferenceKey::disableSyntaxHighlighting, true);
    emit DiffDisplayEvents::shared().diffDisableSyntaxHighlightingChanged();
    EXPECT_FALSE(code->temporaryForegroundAt(keyword));
    // The defaults are shared by the whole process, so the key is removed to keep this setting
    // from reaching later tests.
    defaults.remove(krel::PreferenceKey::disableSyntaxHighlighting);
}

// Ctrl+F in the text opens its find bar, which searches as the user types and steps through
// the matches with the keys and buttons a desktop's find bar has.
TEST(CodeFindBar, findsCountsStepsAndClosesWithTheKeyboard)
{
    FileContentPane pane;
    pane.show("src/main.cpp");
    ASSERT_TRUE(pane.text());
    CodeTextView* code = pane.text()->codeTextView();
    // Keyboard focus needs an active window; without the wait, the focus checks and key presses
    // below could come too early.
    pane.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.window));
    QTest::mouseClick(code->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(code->hasFocus());
    // The window's own Find, which the text's find bar goes before.
    QAction windowFind;
    windowFind.setShortcut(QKeySequence::Find);
    windowFind.setShortcutContext(Qt::ApplicationShortcut);
    int windowFinds = 0;
    QObject::connect(&windowFind, &QAction::triggered, [&] { ++windowFinds; });
    pane.window.addAction(&windowFind);

    QTest::keyClick(code, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(windowFinds, 0);
    CodeFindBar* bar = code->findBar();
    ASSERT_TRUE(bar && bar->isVisible());
    ASSERT_TRUE(bar->field()->hasFocus());
    // Below the bar, the text's first row is still in sight.
    EXPECT_GE(code->viewport()->geometry().top(), bar->geometry().bottom());

    // "int main()\n{\n\treturn 0; // done\n}\n": "IN" ignores case, in "int" and in "main".
    QTest::keyClicks(QApplication::focusWidget(), "IN");
    // Joins the counter with the selected text and its start, as in "in@6". The selection gives
    // the document's own letters, so it reads "in" although "IN" was typed.
    const auto state = [&] {
        return std::pair(bar->countLabel()->text().toStdString(), code->selectedText().toStdString() + "@" +
                                                                        std::to_string(code->selectedRange().first));
    };
    struct Step {
        std::function<void()> act;
        std::pair<std::string, std::string> expected;
    };
    QWidget* field = bar->field();
    // The steps run in order, each starting where the last one ended. The first does nothing and
    // so checks what typing alone selected. With matches at 0 and 6, Return on the second wraps to
    // the first, and Shift+Return on the first wraps to the second.
    const std::vector<Step> steps{
        {[] {}, {"1 of 2", "in@0"}},
        {[&] { QTest::keyClick(field, Qt::Key_Return); }, {"2 of 2", "in@6"}},
        {[&] { QTest::keyClick(field, Qt::Key_Return); }, {"1 of 2", "in@0"}},
        {[&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); }, {"2 of 2", "in@6"}},
        {[&] { QTest::keyClick(field, Qt::Key_F3); }, {"1 of 2", "in@0"}},
        {[&] { QTest::mouseClick(bar->previousButton(), Qt::LeftButton); }, {"2 of 2", "in@6"}},
        {[&] { QTest::mouseClick(bar->nextButton(), Qt::LeftButton); }, {"1 of 2", "in@0"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(state(), steps[i].expected);
    }
    // Every other match is painted in the search colour; the current one as the selection.
    const auto paintedInSearchColour = [&](qsizetype character) {
        const QImage shown = code->viewport()->grab().toImage();
        const QColor search = Theme::shared().searchHighlightingBackgroundColor.color(code->palette());
        // Subtracting the document point at the viewport's origin turns document coordinates into
        // viewport ones, which the grabbed image uses.
        const QPointF top = code->characterPoint(character) - code->documentPoint({0, 0});
        // Scans one pixel column just inside the character's left edge, leaving out the row's
        // outer pixels. One hit is enough, since the glyph may cover part of the background.
        for (int dy = 1; dy < int(code->lineHeight()) - 1; ++dy)
            if (shown.pixelColor((top + QPointF(1, dy)).toPoint()).rgb() == search.rgb())
                return true;
        return false;
    };
    // The last step left the match at 0 current, so the one at 6 is the one painted.
    EXPECT_TRUE(paintedInSearchColour(6));
    EXPECT_FALSE(paintedInSearchColour(0));

    // Escape hands the keys back to the text, which keeps the match selected.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(code->hasFocus());
    EXPECT_EQ(code->selectedText(), "in");
    // F3 in the text comes back to the same search, one match further.
    QTest::keyClick(code, Qt::Key_F3);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(state(), std::pair(std::string("2 of 2"), std::string("in@6")));

    QTest::keyClick(code, Qt::Key_F, Qt::ControlModifier);
    // The old search is selected whole, so the typing that follows replaces "IN" instead of adding
    // to it.
    EXPECT_EQ(bar->field()->selectedText(), "IN");
    QTest::keyClicks(bar->field(), "zz");
    EXPECT_EQ(bar->countLabel()->text(), "No matches");
    QTest::mouseClick(bar->doneButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    // With the bar closed, the text area takes back the strip at the top that the bar had
    // occupied.
    EXPECT_EQ(code->viewport()->geometry().top(), code->contentsRect().top());
}
