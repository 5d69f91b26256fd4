// Return and keypad Enter press the focused button as Space does: in the main window, whose
// buttons are no dialog's, as in sheets (every window the menus open is walked for it with the
// small-screen walk). Check boxes leave Return to the sheet's default button.

#include "WindowTestSupport.h"

#include "CommitView/CommitController.h"
#include "RepositoryTab/RepositoryController.h"
#include "Window/WindowActions.h"
#include "ui/GivenServices.h"
#include "ui/ReturnOnButtons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace krel::test {
namespace {

class ButtonKeysTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Comes after the base setup and before a tab is opened, so tabs made by the test have a
        // commit view to show.
        giveTabsCommitView();
    }
};

TEST_F(ButtonKeysTest, EveryButtonOfTheWindowTakesReturnAndEnterAsSpace)
{
    TestRepo repo;
    repo.commit("base", {{"f.txt", "1\n"}});
    // An uncommitted change gives the commit view a file to show.
    repo.write("f.txt", "2\n");
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->show();
    window->activateWindow();
    // Key presses depend on the focus, which a widget holds only in the active window, so the walk
    // must not begin earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->actions()->action(QStringLiteral("showCommitView"))->trigger();
    ASSERT_TRUE(waitFor([&] { return !tab->repositoryController()->isCommitViewHidden(); }));

    QStringList walked;
    // The result names the buttons that ignored a key; walked collects those that were tried.
    const QStringList deaf = buttonsDeafToReturn(window, &walked);
    // An empty list of deaf buttons proves nothing if the walk found no buttons, so more than
    // three must have been tried.
    EXPECT_TRUE(walked.size() > 3) << walked.join(", ").toStdString();
    EXPECT_TRUE(deaf.isEmpty()) << deaf.join(", ").toStdString();
}

TEST_F(ButtonKeysTest, ReturnAndEnterClickAButtonOutsideADialogAndLeaveCheckBoxesToTheDefault)
{
    QWidget plain;
    auto* push = new QPushButton(QStringLiteral("Push"), &plain);
    auto* tool = new QToolButton(&plain);
    tool->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(&plain);
    layout->addWidget(push);
    layout->addWidget(tool);
    plain.show();
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool)}) {
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        // The keypad's Enter is a different key code from Return and carries its own modifier, so
        // it needs its own press.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicks.count(), 2) << button->metaObject()->className();
        // A held key presses once.
        QTest::keyPress(button, Qt::Key_Return);
        // The last argument marks the event as an auto-repeat, which is what a held key sends. The
        // two clicks from above and one for the whole hold make 3; a button that took the repeat
        // as a new press would reach 4.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(button, &repeated);
        QTest::keyRelease(button, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), 3) << button->metaObject()->className();
    }

    // A button with a menu opens it, as Space does.
    auto* menu = new QMenu(push);
    menu->addAction(QStringLiteral("item"));
    push->setMenu(menu);
    push->setFocus();
    // Queued before the key press, so the menu is closed as soon as an event loop runs, even if
    // opening it does not return until then.
    QTimer::singleShot(0, menu, [menu] { menu->close(); });
    // Counts the opening itself, since the menu may already be closed again when the check runs.
    QSignalSpy opened(menu, &QMenu::aboutToShow);
    QTest::keyClick(push, Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);

    QDialog dialog;
    auto* check = new QCheckBox(QStringLiteral("Option"), &dialog);
    auto* submit = new QPushButton(QStringLiteral("Submit"), &dialog);
    // Return in a dialog goes to the default button when the focused widget does not use it.
    submit->setDefault(true);
    auto* dialogLayout = new QVBoxLayout(&dialog);
    dialogLayout->addWidget(check);
    dialogLayout->addWidget(submit);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy submitted(submit, &QPushButton::clicked);
    check->setFocus();
    QTest::keyClick(check, Qt::Key_Return);
    // Both halves matter: the key must not toggle the box on its way, and it must arrive at the
    // default button exactly once.
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(submitted.count(), 1);
}

} // namespace
} // namespace krel::test
