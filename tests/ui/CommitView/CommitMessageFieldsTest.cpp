/*
 * Checks the fields in which a commit message is written: the subject with its character counter,
 * the description with its page guide and wrapping, and the reword popover that joins the two. The
 * fixture first clears the preferences these tests depend on, so each starts from the defaults
 * even though some write to the shared store. Plain field tests build a widget and read its state
 * directly. Key and closing tests go through ShownRewordPopover, which shows a real popover, waits
 * for the focus and counts how it ended, since keys are sent to whatever widget holds the focus.
 */
#include "Appearance/Theme.h"
#include "CommitView/Message/CommitDescriptionTextView.h"
#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Message/RewordPopoverController.h"
#include "platform/Gui/SpellCheckHighlighter.h"
#include "platform/UserDefaults.h"
#include "ui/CommitView/MessagePaste.h"
#include "ui/UiApplication.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

class CommitMessageFieldsTest : public ::testing::Test {
protected:
    // Clearing happens before each test rather than after it, so a limit of 2 or a switched-off
    // spell checker left by an earlier test cannot leak into the next.
    void SetUp() override
    {
        uiApplication();
        UserDefaults::standard().remove(PreferenceKey::commitSubjectLimitLow);
        UserDefaults::standard().remove(PreferenceKey::commitSubjectLimitHigh);
        UserDefaults::standard().remove(PreferenceKey::pageGuideLinePosition);
        UserDefaults::standard().remove(PreferenceKey::enableCommitSpellChecking);
    }
};

// Reads the formats laid over the block's layout, because a syntax highlighter puts its colours
// there and leaves the document's own character formats alone. Only the first block is looked at,
// which is enough for a one-line subject.
QStringList underlinedWordsOf(const QTextEdit& view)
{
    QStringList words;
    const QTextBlock block = view.document()->firstBlock();
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            words.append(block.text().mid(range.start, range.length));
    return words;
}

// A shown popover with counters of its two signals.
struct ShownRewordPopover {
    QWidget anchor;
    // The popover is a child of the anchor and may also delete itself on closing. The QPointer
    // turns null then, which lets a test observe the deletion.
    QPointer<RewordPopoverController> popover = new RewordPopoverController(&anchor);
    int cancels = 0;
    int submits = 0;

    explicit ShownRewordPopover(const QString& message = QString())
    {
        QObject::connect(popover, &RewordPopoverController::canceled, [this] {
            ++cancels;
            // When closing is itself what cancelled, this calls close() a second time from inside
            // the first. The count must still end at one.
            popover->close();
        });
        QObject::connect(popover, &RewordPopoverController::submitted, [this] {
            ++submits;
            popover->close();
        });
        popover->setMessage(message);
        anchor.resize(300, 40);
        anchor.show();
        popover->popUp(&anchor);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover));
        // Tests send their first key to the focused widget, so the subject must own the focus
        // before the constructor returns.
        EXPECT_TRUE(waitFor([this] { return popover->subjectTextView()->hasFocus(); }));
    }
    // Runs before the anchor member is destroyed, so the popover goes first. If it has already
    // deleted itself the pointer is null and the delete does nothing.
    ~ShownRewordPopover() { delete popover; }

    QWidget* focused() const { return QApplication::focusWidget(); }
};

TEST_F(CommitMessageFieldsTest, CounterShowsCharactersLeftInTheColourOfTheLimitReached)
{
    CommitHeaderTextView subject;
    subject.show();
    const QPalette palette = subject.palette();
    const QColor tertiary = Theme::shared().tertiaryLabelColor.color(palette);
    const QColor secondary = Theme::shared().secondaryLabelColor.color(palette);
    // The counter is 50 minus the length. The cases sit on both sides of each limit: 50 gives 0
    // and 51 gives -1 in the next colour, while 70 still has that colour and 71 turns red. The
    // last text is six UTF-16 units but two visible characters, so 48 is expected and not 44.
    const struct {
        QString text;
        QString counter; // empty: hidden
        QColor color;
    } cases[] = {
        {"", "", {}},
        {QString(50, 'a'), "0", tertiary},
        {QString(51, 'a'), "-1", secondary},
        {QString(70, 'a'), "-20", secondary},
        {QString(71, 'a'), "-21", QColor(255, 59, 48)},
        {QString(1050, 'a'), "-1000", QColor(255, 59, 48)},
        // One user-perceived character each: e with a combining accent, a flag of two code points.
        {QString::fromUtf8("e\u0301\U0001F1E9\U0001F1EA"), "48", tertiary},
    };
    for (const auto& c : cases) {
        subject.setString(c.text);
        QLabel* counter = subject.characterCountTextField();
        EXPECT_EQ(counter->isVisible(), !c.counter.isEmpty()) << c.text.size();
        if (c.counter.isEmpty())
            continue;
        EXPECT_EQ(counter->text(), c.counter);
        // Drawn whole, sign included, beside the text rather than over it.
        const QRect inside = counter->contentsRect();
        EXPECT_GE(inside.width(), counter->fontMetrics().horizontalAdvance(c.counter)) << c.counter.toStdString();
        EXPECT_GE(counter->geometry().left(), subject.viewport()->geometry().right()) << c.counter.toStdString();
        EXPECT_EQ(counter->palette().color(QPalette::WindowText), c.color) << c.text.size();
        EXPECT_EQ(counter->toolTip(), "The recommended subject line should be 50 characters or less");
    }
    // Typing counts like setting, and a changed limit applies when the owner asks.
    subject.setString(QString());
    subject.setFocus();
    QTest::keyClicks(&subject, "abc");
    EXPECT_EQ(subject.characterCountTextField()->text(), "47");
    // Three characters are already typed, so a limit of 2 leaves 2 - 3 = -1.
    UserDefaults::standard().set(PreferenceKey::commitSubjectLimitLow, 2);
    subject.updateCharacterCount();
    EXPECT_EQ(subject.characterCountTextField()->text(), "-1");
}

TEST_F(CommitMessageFieldsTest, SpellCheckingUnderlinesMisspelledProseOnlyWhileSwitchedOn)
{
    if (!SpellCheckHighlighter::dictionaryLanguage())
        GTEST_SKIP() << "no spelling dictionary is installed";
    RewordPopoverController popover;
    CommitHeaderTextView* subject = popover.subjectTextView();
    EXPECT_TRUE(subject->isContinuousSpellCheckingEnabled()) << "on by default";
    // Besides the typo, the text holds an identifier, a contraction and a word with a digit. The
    // comparison is with the whole list, so an underline under any of these fails too.
    subject->setString("Fix the tpyo in parse_args so it doesn't crash on utf8");
    // A new highlighter colours the whole text on its first turn of the event loop.
    const auto underlinedOnlyTypo = [subject] { return underlinedWordsOf(*subject) == QStringList{"tpyo"}; };
    EXPECT_TRUE(waitFor(underlinedOnlyTypo));
    UserDefaults::standard().set(PreferenceKey::enableCommitSpellChecking, false);
    // Switching off is checked without waiting: the underlines must be gone as soon as the
    // preference is set. Switching on again may take some turns of the event loop.
    EXPECT_FALSE(subject->isContinuousSpellCheckingEnabled());
    EXPECT_TRUE(underlinedWordsOf(*subject).isEmpty());
    UserDefaults::standard().set(PreferenceKey::enableCommitSpellChecking, true);
    EXPECT_TRUE(waitFor(underlinedOnlyTypo));
}

TEST_F(CommitMessageFieldsTest, PageGuideFollowsItsColumnAndTheFocusRule)
{
    QWidget window;
    auto* description = new CommitDescriptionTextView(&window);
    auto* other = new QPushButton(&window);
    other->move(0, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Keeps the focus off the description, so the next two checks see it unfocused.
    other->setFocus();
    EXPECT_FALSE(description->pageGuideX()) << "no column, no guide";
    description->setPageGuideLinePosition(72);
    EXPECT_FALSE(description->pageGuideX()) << "drawn only while focused";
    description->setFocus();
    ASSERT_TRUE(waitFor([&] { return description->hasFocus(); }));
    const qreal blank = QFontMetricsF(description->font()).horizontalAdvance(QLatin1Char(' '));
    ASSERT_TRUE(description->pageGuideX());
    // The guide stands 72 blanks in from where the text starts, and the text starts after the
    // document's margin.
    EXPECT_DOUBLE_EQ(*description->pageGuideX(), blank * 72 + description->document()->documentMargin());
    other->setFocus();
    description->setShowWhenFirstResponderOnly(false);
    EXPECT_TRUE(description->pageGuideX());
}

TEST_F(CommitMessageFieldsTest, WrapAtRulerRefillsParagraphsAsOneUndoStep)
{
    CommitDescriptionTextView description;
    const QString word = QString(9, 'w');
    QStringList words;
    for (int i = 0; i < 10; ++i)
        words.append(word);
    // Three blank lines separate the paragraphs; wrapping is expected to leave one.
    const QString original = words.join(' ') + "\n\n\n\nshort";
    description.setPlainText(original);
    description.document()->clearUndoRedoStacks();
    // At width 80 eight words take 8 * 9 + 7 = 79 columns and a ninth would need 89. At 20 two
    // words take 19 and a third would need 29.
    const struct {
        int column;
        QString expected;
    } cases[] = {
        // Without a guide the width is 80: eight words of nine letters and their blanks fit.
        {0, QStringList(words.mid(0, 8)).join(' ') + "\n" + QStringList(words.mid(8)).join(' ') + "\n\nshort"},
        {20, QString("%1 %1\n%1 %1\n%1 %1\n%1 %1\n%1 %1\n\nshort").arg(word)},
    };
    for (const auto& c : cases) {
        description.setPageGuideLinePosition(c.column);
        description.wrapParagraphAtRuler();
        EXPECT_EQ(description.toPlainText(), c.expected) << c.column;
        // A single undo has to restore everything, which also gives the next case the original
        // text to wrap.
        description.undo();
        EXPECT_EQ(description.toPlainText(), original) << c.column;
    }
}

TEST_F(CommitMessageFieldsTest, RewordPopoverSplitsItsMessageAndJoinsItAgain)
{
    RewordPopoverController popover;
    // The first line is the subject even when empty, and trailing newlines are dropped. Joining
    // puts a blank line before a description, also after an empty subject, but adds nothing when
    // there is no description.
    const struct {
        QString message;
        QString subject;
        QString description;
        QString joined;
    } cases[] = {
        {"Subject\n\nBody line\nsecond\n", "Subject", "Body line\nsecond", "Subject\n\nBody line\nsecond"},
        {"\nOnly subject\n", "", "Only subject", "\n\nOnly subject"},
        {"Alone", "Alone", "", "Alone"},
    };
    // One popover serves all cases, so "Alone" also shows that the description of the case before
    // is cleared.
    for (const auto& c : cases) {
        popover.setMessage(c.message);
        EXPECT_EQ(popover.subjectTextView()->string(), c.subject);
        EXPECT_EQ(popover.descriptionTextView()->toPlainText(), c.description);
        EXPECT_EQ(popover.message(), c.joined);
    }
}

TEST_F(CommitMessageFieldsTest, RewordPopoverKeys)
{
    {
        ShownRewordPopover shown("Subject\n\nBody");
        RewordPopoverController* popover = shown.popover;
        // Return moves to the description and never breaks the subject.
        QTest::keyClick(shown.focused(), Qt::Key_Return);
        EXPECT_EQ(shown.focused(), popover->descriptionTextView());
        EXPECT_EQ(popover->subjectTextView()->string(), "Subject");
        // With two fields, forward and backward both land on the other one. The shifted round
        // sends Shift+Tab in both forms a key event can take, Key_Tab with Shift and Key_Backtab.
        for (const auto modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
            QTest::keyClick(shown.focused(), Qt::Key_Tab, modifiers);
            EXPECT_EQ(shown.focused(), popover->subjectTextView());
            QTest::keyClick(shown.focused(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
            EXPECT_EQ(shown.focused(), popover->descriptionTextView());
        }
        // The Tab keys moved the focus without typing tab characters into the text.
        EXPECT_EQ(popover->descriptionTextView()->toPlainText(), "Body");
        EXPECT_EQ(shown.submits + shown.cancels, 0);
    }
    // The focus is in the subject, where plain Return only moves on; Enter on the keypad submits
    // without Ctrl.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int submits;
        int cancels;
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 0, 1},
        {Qt::Key_Return, Qt::ControlModifier, 1, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, 0},
    };
    for (const auto& c : cases) {
        ShownRewordPopover shown("Subject");
        QTest::keyClick(shown.focused(), c.key, c.modifiers);
        EXPECT_EQ(shown.submits, c.submits) << c.key;
        EXPECT_EQ(shown.cancels, c.cancels) << c.key;
        // Deletion may come after close() has returned, hence the wait for the QPointer to turn
        // null.
        EXPECT_TRUE(waitFor([&] { return !shown.popover; })) << "closed and deleted";
    }
}

TEST_F(CommitMessageFieldsTest, RewordPopoverBackspaceOnEmptyDescriptionReturnsToSubject)
{
    ShownRewordPopover shown("Subject");
    QTest::keyClick(shown.focused(), Qt::Key_Return);
    ASSERT_EQ(shown.focused(), shown.popover->descriptionTextView());
    QTest::keyClick(shown.focused(), Qt::Key_Backspace);
    EXPECT_EQ(shown.focused(), shown.popover->subjectTextView());
    // The Backspace that moves the focus must not also eat the subject's last letter.
    EXPECT_EQ(shown.popover->subjectTextView()->string(), "Subject");
}

TEST_F(CommitMessageFieldsTest, RewordPopoverPasteFillsBothFieldsOnlyWhenEmpty)
{
    RewordPopoverController popover;
    // CommitViewTest runs the same expectations on the commit view's fields; the callback tells
    // the helper how to set a message here.
    expectPasteFillsBothFieldsOnlyWhenEmpty(popover.subjectTextView(), popover.descriptionTextView(),
                                            [&popover](const QString& message) { popover.setMessage(message); });
}

TEST_F(CommitMessageFieldsTest, RewordPopoverClosedByAClickElsewhereCancelsOnce)
{
    ShownRewordPopover shown("Subject");
    // Stands in for the click: neither Escape nor a submit key was pressed, so closing alone has
    // to report the cancel.
    shown.popover->close();
    EXPECT_EQ(shown.cancels, 1);
    EXPECT_EQ(shown.submits, 0);
}

} // namespace
