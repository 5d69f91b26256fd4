/*
 * Runs the path field and the text views as live widgets and checks what a user would see: where a
 * file panel starts, what a key does to the focus, which pixels are painted. The path tests press
 * the box's button through withPanel, whose second callback works on the panel while it is open;
 * results leave that callback through captured references. The view tests scroll, type and grab
 * images, then compare positions with a tolerance or colours with the theme. uiApplication() comes
 * first in the tests, since no widget can be made without an application.
 */
#include "Appearance/Theme.h"
#include "Widgets/TextViews/PlaceHolderTextView.h"
#include "Widgets/TextViews/TextBoxes.h"
#include "Widgets/TextViews/TextViewHelpers.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"
#include "support/TestRepo.h"
#include "ui/Widgets/PanelDriver.h"

#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

struct PanelStart {
    QString directory;
    QString name;
};

// Presses the box's button, reads where the panel starts and cancels it.
PanelStart openAndCancel(PathTextBox& box)
{
    // Filled by reference from inside the callback; if the panel has no name field, as when it
    // opens a folder natively, name stays null.
    PanelStart start;
    withPanel([&] { box.buttonPressed(); },
        [&](QFileDialog* panel) {
            start.directory = panel->directory().absolutePath();
            // This is the object name Qt gives the line edit in its own, non-native file dialog,
            // so the lookup is guarded for panels without one.
            if (auto* name = panel->findChild<QLineEdit*>("fileNameEdit"))
                start.name = name->text();
            // Closing a QDialog rejects it, so the press ends as a cancel and the field must keep
            // its text.
            panel->close();
        });
    return start;
}

} // namespace

TEST(TextBoxes, SavePanelStartsFromThePathInTheField)
{
    uiApplication();
    TempDir dir;
    const QString spaced = QString::fromStdString(dir.path()) + "/with space";
    // The folder has to exist, because a file dialog cannot start in a missing directory.
    QDir().mkpath(spaced);
    PathTextBox box;
    box.dialogType = PathTextBox::DialogType::SaveFile;
    struct Case {
        QString text;
        PanelStart expected;
    };
    // The tilde stands for the home folder, an empty field falls back to home and "untitled", and
    // a space or '#' in the path must come through as it is: treated as a URL, "my file#1.txt"
    // would lose its end at the '#'.
    const Case cases[] = {
        { "~/x.txt", { QDir::homePath(), "x.txt" } },
        { "", { QDir::homePath(), "untitled" } },
        { spaced + "/my file#1.txt", { spaced, "my file#1.txt" } },
    };
    for (const Case& c : cases) {
        box.textField()->setText(c.text);
        const PanelStart start = openAndCancel(box);
        EXPECT_EQ(start.directory, QDir(c.expected.directory).absolutePath()) << c.text.toStdString();
        EXPECT_EQ(start.name, c.expected.name) << c.text.toStdString();
        EXPECT_EQ(box.textField()->text(), c.text); // cancel changes nothing
    }
}

TEST(TextBoxes, OpenPanelsStartInTheFolderOfTheField)
{
    uiApplication();
    TempDir dir;
    const QString spaced = QString::fromStdString(dir.path()) + "/a folder";
    QDir().mkpath(spaced);
    PathTextBox box;
    box.dialogType = PathTextBox::DialogType::OpenDirectory;
    box.textField()->setText(spaced);
    EXPECT_EQ(openAndCancel(box).directory, spaced);
    EXPECT_EQ(box.startPath(), spaced);
    box.textField()->clear();
    // An empty field gives no start path at all, which is different from an empty string.
    EXPECT_EQ(box.startPath(), std::nullopt);

    // A confirmed file is written into the field.
    box.dialogType = PathTextBox::DialogType::OpenFile;
    const QString file = spaced + "/f.txt";
    writeFile(file.toStdString(), "x");
    // The field holds the folder, not the file, so the later comparison can only succeed if
    // accepting the panel wrote the full path.
    box.textField()->setText(spaced);
    withPanel([&] { box.buttonPressed(); },
        [&](QFileDialog* panel) {
            panel->selectFile(file);
            acceptPanel(panel);
        });
    EXPECT_EQ(box.textField()->text(), file);
    box.resize(260, 26);
    EXPECT_TRUE(saveScreenshotsInBothPalettes(box, "path-text-box"));
}

TEST(TextViews, PlaceholderShowsUntilTheFirstCharacter)
{
    uiApplication();
    PlaceHolderTextView view;
    view.resize(200, 60);
    view.placeholder = "Subject";
    view.show();
    // Grabbing the viewport instead of the view leaves out the frame, so pixel coordinates count
    // from the corner of the text area.
    const QImage empty = view.viewport()->grab().toImage();
    // The placeholder's first ink lies just right of x = 5 and just below y = 1.
    int left = empty.width(), top = empty.height();
    // The bottom right corner serves as background, as the short word does not reach that far in a
    // 200 by 60 view.
    const QRgb background = empty.pixel(empty.width() - 1, empty.height() - 1);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            if (empty.pixel(x, y) != background) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    // Both minimums began at the image size, so a placeholder that was not painted fails the upper
    // bounds below.
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 8);
    EXPECT_GE(top, 1);
    EXPECT_LE(top, 6);
    ASSERT_TRUE(saveScreenshotsInBothPalettes(view, "placeholder-text-view"));
    // The document ends up empty again and the placeholder is gone too, so a point just inside the
    // former ink must show background.
    view.setPlainText("x");
    view.clear();
    view.placeholder.clear();
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(left + 1, top + 2), background);
}

TEST(TextViews, TabMovesTheFocusOnlyToAnExistingNextWidget)
{
    uiApplication();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new PlaceHolderTextView;
    layout->addWidget(view);
    window.show();
    QApplication::setActiveWindow(&window);
    view->setFocus();
    ASSERT_TRUE(waitFor([&] { return view->isFirstResponder(); }));
    // With no other widget to go to, Tab neither drops the focus nor puts a tab character into the
    // text.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->toPlainText(), "");

    auto* next = new QLineEdit;
    layout->addWidget(next);
    // A widget added to a window already on screen is not visible at once, and Tab cannot move to
    // a hidden one.
    next->show();
    QStringList events;
    QObject::connect(view, &PlaceHolderTextView::resignedFirstResponder, [&] { events << "resign"; });
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(waitFor([&] { return next->hasFocus(); }));
    EXPECT_EQ(events, QStringList { "resign" });
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_EQ(view->toPlainText(), "");
}

TEST(TextViews, WrappingOffAndOnKeepsTheVisibleTextAndBreaksAt2000)
{
    uiApplication();
    ThemedTextView view;
    view.resize(300, 200);
    view.show();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QString("line %1 ").arg(i) + QString(40, QChar('w')) + "\n";
    text += QString(3000, QChar('m'));
    view.setPlainText(text);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    const int firstVisible = visibleCharacterRange(&view).first;
    setWordWrap(&view, false);
    // A line here has 48 to 50 characters with its newline, so 60 allows a shift of about one line
    // while a jump to the start or end fails.
    EXPECT_NEAR(visibleCharacterRange(&view).first, firstVisible, 60);
    setWordWrap(&view, true);
    EXPECT_NEAR(visibleCharacterRange(&view).first, firstVisible, 60);

    // The 3000-character line still wraps at 2000 pixels when wrapping is off.
    setWordWrap(&view, false);
    view.moveCursor(QTextCursor::End);
    QTextCursor cursor = view.textCursor();
    // The cursor was moved to the end, so this is the layout of the last block, the one of 3000
    // characters.
    const QTextLayout* layout = cursor.block().layout();
    ASSERT_GT(layout->lineCount(), 1);
    EXPECT_LE(layout->lineAt(0).naturalTextWidth(), 2000);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(textWithoutFormatting(&view, 0, 12), "line 0 wwwww");
}

TEST(TextViews, EditingLookOffAndOn)
{
    uiApplication();
    ThemedTextView view;
    disableEditing(&view);
    EXPECT_TRUE(view.isReadOnly());
    // The look is read from the view's own palette, so switching editing must change the Text role
    // as well as the read-only flag.
    EXPECT_EQ(view.palette().color(QPalette::Text), Theme::shared().textViewPlaceholderColor.color(view.palette()));
    enableEditing(&view);
    EXPECT_FALSE(view.isReadOnly());
    EXPECT_EQ(view.palette().color(QPalette::Text), Theme::shared().textViewTextColor.color(view.palette()));
}
