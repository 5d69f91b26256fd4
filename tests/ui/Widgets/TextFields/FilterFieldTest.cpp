/*
 * Types into filter and search fields in a real window and compares the signals they send, in
 * order, with an expected list. FilterWindow does the shared work: it shows the field beside a
 * second line edit that can take the focus away, and logs each signal as text. Tests clear that
 * log after their preparation, so that it holds just the effects of the step under test.
 */
#include "Widgets/Menus/SearchDropdownButton.h"
#include "Widgets/TextFields/FilterTextField.h"
#include "Widgets/TextFields/TextFieldWithFirstResponderEvent.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// Works for a Field that is a FilterTextField or derives from it, since the signals are connected
// through that class. The layout makes the window the parent of both fields, which are deleted
// with it.
template <typename Field> struct FilterWindow {
    // Members are initialised in the order of their declaration, so this must stay first: a
    // QWidget cannot be created before the application exists.
    bool started = (uiApplication(), true);
    QWidget window;
    Field* field = new Field;
    QLineEdit* other = new QLineEdit;
    QStringList events;

    FilterWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.resize(240, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        QObject::connect(field, &FilterTextField::filterTextFieldDidChange,
            [this](FilterTextField*) { events << "change:" + field->textField()->text(); });
        QObject::connect(field, &FilterTextField::filterTextFieldDidCancel, [this] { events << "cancel"; });
        QObject::connect(field, &FilterTextField::filterTextFieldDidSubmit, [this] { events << "submit"; });
        field->textField()->setFocus();
        // Focus arrives only after the window has become active, hence the wait. It is an EXPECT
        // because an ASSERT returns from its function and cannot be used in a constructor.
        EXPECT_TRUE(waitFor([&] { return field->textField()->hasFocus(); }));
    }
};

} // namespace

TEST(FilterField, EscapeCancelsEmptiesAndSubmitsInOrder)
{
    FilterWindow<FilterTextField> w;
    QTest::keyClicks(w.field->textField(), "ab");
    EXPECT_TRUE(w.field->cancelButton()->isVisible());
    // Typing "ab" has logged changes of its own, which would otherwise stand before the three
    // expected entries.
    w.events.clear();
    QTest::keyClick(w.field->textField(), Qt::Key_Escape);
    EXPECT_EQ(w.events, (QStringList { "cancel", "change:", "submit" }));
    // Nothing is left to clear: the button goes with the text, focus or not.
    EXPECT_FALSE(w.field->cancelButton()->isVisible());
}

TEST(FilterField, ReturnSubmitsEvenWhenEmptyAndDownIsConsumed)
{
    FilterWindow<FilterTextField> w;
    QTest::keyClick(w.field->textField(), Qt::Key_Return);
    QTest::keyClick(w.field->textField(), Qt::Key_Down);
    // Return logs its submit although the field is empty, and Down adds nothing to the log.
    EXPECT_EQ(w.events, QStringList { "submit" });
}

TEST(FilterField, ClearButtonFollowsTextAndFocus)
{
    FilterWindow<FilterTextField> w;
    QTest::keyClicks(w.field->textField(), "x");
    w.other->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.other->hasFocus(); }));
    EXPECT_TRUE(w.field->cancelButton()->isVisible()); // leaving with text keeps it
    // Hidden by hand so that its return can only be the effect of the field gaining focus with
    // text in it.
    w.field->cancelButton()->hide();
    w.field->textField()->setFocus();
    EXPECT_TRUE(waitFor([&] { return w.field->cancelButton()->isVisible(); })); // focusing with text shows it
    w.events.clear();
    QTest::mouseClick(w.field->cancelButton(), Qt::LeftButton);
    // A click on the button gives the same three signals in the same order as Escape.
    EXPECT_EQ(w.events, (QStringList { "cancel", "change:", "submit" }));
}

TEST(FilterField, PlaceholderIsSetAndRemoved)
{
    FilterWindow<FilterTextField> w;
    EXPECT_EQ(w.field->textField()->placeholderText(), "");
    w.field->setPlaceholderString(QString("Filter"));
    EXPECT_EQ(w.field->textField()->placeholderText(), "Filter");
    ASSERT_TRUE(saveScreenshotsInBothPalettes(*w.field, "filter-field-empty"));
    QTest::keyClicks(w.field->textField(), "main");
    ASSERT_TRUE(saveScreenshotsInBothPalettes(*w.field, "filter-field-filtering"));
    w.field->setPlaceholderString(std::nullopt);
    EXPECT_EQ(w.field->textField()->placeholderText(), "");
}

TEST(FilterField, SearchMenuOpensBelowItsButtonOnDown)
{
    FilterWindow<SearchTextField> w;
    EXPECT_FALSE(w.field->iconImageView()->isVisible());
    QTest::keyClick(w.field->textField(), Qt::Key_Down); // no menu: nothing
    QMenu menu;
    menu.addAction("Subject");
    menu.addAction("Author");
    w.field->dropdownButton()->setMenu(&menu);
    QTest::keyClick(w.field->textField(), Qt::Key_Down);
    // This line is reached only if opening the menu does not block inside the key press, as a menu
    // run in its own event loop would.
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }));
    // A y equal to the button's height is the first row of pixels under it, so the menu touches
    // the button without covering it.
    const QPoint below = w.field->dropdownButton()->mapToGlobal(QPoint(0, w.field->dropdownButton()->height()));
    EXPECT_EQ(menu.geometry().topLeft(), below);
    menu.close();
    QTest::keyClicks(w.field->textField(), "fix");
    // Only the last entry counts here, because the keys are typed one by one and earlier changes
    // are logged as well.
    EXPECT_EQ(w.events.last(), "change:fix");
    EXPECT_TRUE(w.field->cancelButton()->isVisible());
    ASSERT_TRUE(saveScreenshotsInBothPalettes(*w.field, "search-field"));
}
