/*
 * Checks folder completion for reference names at three levels: the provider that turns typed text
 * into suggestions, the pop-up that lists them, and the text field that joins both. The provider
 * tests call it directly, while the field tests go through CompletionWindow, which types real key
 * events and waits for the delayed refresh. After each change of the text a test has to wait for
 * the list again, because the rows on show may still belong to the earlier text.
 */
#include "Widgets/AutoComplete/AutoCompleteTextField.h"
#include "Widgets/AutoComplete/AutoCompleteWindowController.h"
#include "Widgets/AutoComplete/ReferenceNameAutoCompleteProvider.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"
#include "ui/Widgets/ControlsRepository.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace krel;

using namespace krel::test;

namespace {

QStringList strings(const std::optional<AutoCompleteSuggestions>& answer)
{
    // No answer and an answer without suggestions both become an empty list, so a test that cares
    // about the difference checks the optional itself.
    QStringList out;
    if (answer)
        for (const auto& suggestion : answer->suggestions)
            out.append(suggestion.string);
    return out;
}

// A list of folders made only of local branches.
std::shared_ptr<ReferenceNameAutoCompleteProvider> providerOf(const QStringList& branches)
{
    QList<ReferencePtr> references;
    for (const QString& name : branches)
        references.append(
            Reference::create(shaOf('a'), false, "refs/heads/" + name, std::nullopt, {}, Reference::epoch()));
    return std::make_shared<ReferenceNameAutoCompleteProvider>(references);
}

struct CompletionWindow {
    // Members are initialised in the order they are declared, so this one must stay first: it
    // creates the application before the QWidget below is constructed, which Qt requires.
    bool started = (uiApplication(), true);
    QWidget window;
    AutoCompleteTextField* field = new AutoCompleteTextField;

    explicit CompletionWindow(std::shared_ptr<const AutoCompleteProvider> provider)
    {
        auto* layout = new QVBoxLayout(&window);
        // The layout makes the field a child of the window, which then deletes it; nothing else
        // here may do so.
        layout->addWidget(field);
        field->autoCompleteProvider = std::move(provider);
        window.resize(320, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
        EXPECT_TRUE(waitFor([&] { return field->hasFocus(); }));
    }

    void type(const QString& text) { QTest::keyClicks(field, text); }
    bool waitForList()
    {
        // A visible list is not enough: during a pending refresh it can still hold the rows of the
        // text before the last key.
        return waitFor([&] { return popUp() && popUp()->isVisible() && !field->isRefreshPending(); });
    }
    AutoCompleteWindowController* popUp() const { return field->autoCompleteWindowController(); }
    QStringList shown() const
    {
        QStringList out;
        if (popUp())
            for (const auto& suggestion : popUp()->suggestions().suggestions)
                out.append(suggestion.string);
        return out;
    }
};

} // namespace

TEST(Completion, FoldersComeFromBranchesRemoteBranchesAndTagsOnly)
{
    ControlsRepository f;
    QStringList expected;
    for (const auto& line :
        f.repo.lines({ "for-each-ref", "--format=%(refname)", "refs/heads", "refs/remotes", "refs/tags" })) {
        // Dropping the first two parts leaves the short name, and cutting the last part leaves its
        // folder: refs/heads/feature/ui/button becomes feature/ui/button and then feature/ui. A
        // remote branch loses its remote too, so origin/feature/x gives feature.
        QString name = q(line).section(u'/', 2);
        if (line.starts_with("refs/remotes/"))
            name = name.section(u'/', 1); // without the remote
        if (name.contains(u'/') && !expected.contains(name.section(u'/', 0, -2)))
            expected.append(name.section(u'/', 0, -2));
    }
    QStringList source = ReferenceNameAutoCompleteProvider(f.references()).autoCompleteSource();
    source.sort();
    expected.sort();
    EXPECT_EQ(source, expected);
    // The fixed list guards against both sides being wrong in the same way. The names come from
    // ControlsRepository, so a new folder there has to be added here.
    EXPECT_EQ(source, (QStringList { "feature", "feature/ui", "fix", "release" }));
}

TEST(Completion, SuggestionsFollowTheTypedFolderLevel)
{
    const auto provider = providerOf({ "feature/login", "feature/ui/button", "fix/crash", "feature/api/x", "main" });
    struct Case {
        QString text;
        QStringList expected;
        int position;
        int start;
    };
    // The position is the index of the last slash, or 0 without one, and the start is where the
    // part being completed begins. For "Feature/U" these are 7 and 8, and a suggestion replaces
    // characters 8 to 9. Matching ignores case, only the next folder level is offered, and the
    // order is that of the branches, so "ui/" comes before "api/".
    const Case cases[] = {
        { "f", { "feature/", "fix/" }, 0, 0 },
        { "feature/", { "ui/", "api/" }, 7, 8 },
        { "Feature/U", { "ui/" }, 7, 8 },
        { "FIX", { "fix/" }, 0, 0 },
        { "m", {}, 0, 0 }, // "main" has no folder
        { "x", {}, 0, 0 },
    };
    for (const Case& c : cases) {
        const auto answer = provider->suggestions(c.text);
        ASSERT_TRUE(answer) << c.text.toStdString();
        EXPECT_EQ(strings(answer), c.expected) << c.text.toStdString();
        EXPECT_EQ(answer->dropdownPosition, c.position) << c.text.toStdString();
        for (const auto& suggestion : answer->suggestions) {
            EXPECT_EQ(suggestion.start, c.start);
            EXPECT_EQ(suggestion.end, c.text.size());
        }
    }
    // Empty text gives no answer at all, unlike "m" above, whose answer exists but holds no
    // suggestions.
    EXPECT_FALSE(provider->suggestions(""));
}

TEST(Completion, AcceptingWalksDownTheFoldersAndKeepsTheTypedCase)
{
    ControlsRepository f;
    CompletionWindow w(std::make_shared<ReferenceNameAutoCompleteProvider>(f.references()));
    w.type("f");
    ASSERT_TRUE(w.waitForList());
    EXPECT_EQ(w.shown(), (QStringList { "feature/", "fix/" }));
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_EQ(w.field->text(), "feature/");
    ASSERT_TRUE(w.waitForList());
    EXPECT_EQ(w.shown(), QStringList { "ui/" });

    w.field->clear();
    // Only the text from the suggestion's start is replaced. The range here begins at 8, so the
    // typed "Feature/" keeps its capital and just "U" turns into "ui/".
    w.type("Feature/U");
    ASSERT_TRUE(w.waitForList());
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_EQ(w.field->text(), "Feature/ui/");
    // Nothing deeper than feature/ui: the list closes.
    EXPECT_TRUE(waitFor([&] { return !w.popUp() && !w.field->isRefreshPending(); }));
}

TEST(Completion, KeysMoveWrapSwallowAndClose)
{
    CompletionWindow w(providerOf({ "a1/x", "a2/x", "a3/x" }));
    w.type("a");
    ASSERT_TRUE(w.waitForList());
    // Return without a row does nothing and does not reach the field.
    bool returnReached = false;
    QObject::connect(w.field, &QLineEdit::returnPressed, [&] { returnReached = true; });
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_FALSE(returnReached);
    EXPECT_EQ(w.field->text(), "a");
    EXPECT_TRUE(w.popUp()->isVisible());

    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_EQ(w.popUp()->selectedRow(), 2); // up with no selection: the last row
    QTest::keyClick(w.field, Qt::Key_Down);
    EXPECT_EQ(w.popUp()->selectedRow(), 0); // down on the last row wraps
    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_EQ(w.popUp()->selectedRow(), 2);

    QTest::keyClick(w.field, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !w.popUp(); }));
    // processEvents() does not carry out deleteLater() requests, so they are sent explicitly; the
    // focus is then checked after the closed pop-up's deferred work is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.field->hasFocus());
    // With the list closed, keys reach the field again.
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_TRUE(returnReached);
}

TEST(Completion, AClickOnARowAppliesIt)
{
    CompletionWindow w(providerOf({ "feature/a", "fix/b" }));
    w.type("f");
    ASSERT_TRUE(w.waitForList());
    auto* table = w.popUp()->tableView();
    // The viewport, not the table itself, receives mouse events, and visualRect() is given in the
    // viewport's coordinates.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    EXPECT_EQ(w.field->text(), "fix/");
}

TEST(Completion, MoreThanFiveRowsScrollAndTheSelectionStaysInView)
{
    QStringList branches;
    // The number is padded to two digits, giving twelve separate folders from f00 to f11.
    for (int i = 0; i < 12; ++i)
        branches.append(QString("f%1/x").arg(i, 2, 10, QChar('0')));
    CompletionWindow w(providerOf(branches));
    w.type("f");
    ASSERT_TRUE(w.waitForList());
    auto* table = w.popUp()->tableView();
    const int row = table->verticalHeader()->defaultSectionSize();
    // The height stops at five rows plus 2 pixels, so seven of the twelve rows need scrolling.
    EXPECT_EQ(w.popUp()->height(), row * 5 + 2);
    QTest::keyClick(w.field, Qt::Key_Up); // the last row
    EXPECT_EQ(w.popUp()->selectedRow(), 11);
    EXPECT_GT(table->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(11, 0))));
    ASSERT_TRUE(saveScreenshotsInBothPalettes(*w.popUp(), "completion-pop-up"));
}

TEST(Completion, FastTypingComputesOnceAndAStaleRowIsDropped)
{
    CompletionWindow w(providerOf({ "feature/a", "fix/b" }));
    // The count is compared with its value before typing, so refreshes made while the window was
    // set up do not matter. Three quick keys may add only one.
    const int before = w.field->refreshCount();
    w.type("fea");
    ASSERT_TRUE(w.waitForList());
    EXPECT_EQ(w.field->refreshCount(), before + 1);

    // A key typed within the pause, then Return at once: the row was made for other text.
    QTest::keyClick(w.field, Qt::Key_Down);
    QTest::keyClick(w.field, Qt::Key_T);
    ASSERT_TRUE(w.field->isRefreshPending());
    // The selected row was computed for "fea", with a range ending at 3, while the text is now
    // four characters long. Applying it would work on the wrong range, so Return has to leave
    // "feat" alone.
    QTest::keyClick(w.field, Qt::Key_Return);
    EXPECT_EQ(w.field->text(), "feat");
    // ...and the refresh offers what fits the new text.
    ASSERT_TRUE(w.waitForList());
    EXPECT_EQ(w.shown(), QStringList { "feature/" });
}

TEST(Completion, PopUpRowsAndSelectionBounds)
{
    uiApplication();
    QWidget parent;
    AutoCompleteWindowController popUp(&parent);
    const int row = popUp.tableView()->verticalHeader()->defaultSectionSize();
    for (const int count : { 3, 12 }) {
        AutoCompleteSuggestions list;
        for (int i = 0; i < count; ++i)
            list.suggestions.append({ 0, 0, QString::number(i) });
        popUp.setSuggestions(list);
        popUp.resizeToFitSuggestions();
        EXPECT_EQ(popUp.height(), row * std::min(count, 5) + 2) << count;
    }
    // The list of twelve from the loop's last round is still set, so rows 0 to 11 are valid. A
    // refused row leaves the earlier selection in place.
    EXPECT_TRUE(popUp.selectSuggestion(4));
    EXPECT_FALSE(popUp.selectSuggestion(-1));
    EXPECT_FALSE(popUp.selectSuggestion(12));
    EXPECT_EQ(popUp.selectedRow(), 4);
    EXPECT_EQ(popUp.selectedSuggestion()->string, "4");
}
