/*
 * Exercises the base classes of the sheets: how a sheet ends and with which result, what its
 * status row shows, which controls are disabled together and whose job queue it uses. Sheets are
 * shown on the tab of a new window where the outcome depends on it; otherwise they stand alone.
 * The result is read when sheetEnded is emitted, from the sheet the signal passes.
 */
#include "WindowTestSupport.h"

#include "Sheets/GitOperationSheetController.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace krel;
using namespace krel::test;

namespace {

class SheetBaseTest : public WindowTest {};

TEST_F(SheetBaseTest, OutcomeOfSubmitCancelAndNeverShown)
{
    KrelWindowController* tab = manager().openNewWindow();
    KrelSheetController never;
    // A sheet starts out as cancelled, so one that ends without a submit counts as cancelled.
    EXPECT_EQ(never.result.kind(), KrelSheetResult::Kind::cancel);
    never.submit(); // not shown: only the outcome changes
    EXPECT_EQ(never.result.kind(), KrelSheetResult::Kind::success);

    for (const bool submit : {true, false}) {
        auto* sheet = new GitOperationSheetController;
        sheet->createStatusRow();
        std::optional<KrelSheetResult::Kind> outcome;
        QObject::connect(sheet, &KrelSheetController::sheetEnded,
                         [&](KrelSheetController* ended) { outcome = ended->result.kind(); });
        sheet->showSheet(tab);
        EXPECT_EQ(tab->visibleSheet(), sheet);
        QTest::mouseClick(submit ? sheet->submitButton : sheet->cancelButton, Qt::LeftButton);
        // There is no wait here: the sheet must end within the click itself, or outcome is still
        // empty.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, submit ? KrelSheetResult::Kind::success : KrelSheetResult::Kind::cancel);
    }

    // Ctrl+Return submits a git operation dialog.
    auto* sheet = new GitOperationSheetController;
    std::optional<KrelSheetResult::Kind> outcome;
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [&](KrelSheetController* ended) { outcome = ended->result.kind(); });
    sheet->showSheet(tab);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // The key goes to the sheet, not to its button, so the shortcut has to work wherever the focus
    // is.
    QTest::keyClick(sheet, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, KrelSheetResult::Kind::success);
}

TEST_F(SheetBaseTest, StatusRowShowsEachState)
{
    KrelSheetController sheet;
    sheet.createStatusRow();
    // Without this every isVisible() below would be false, as a child of a hidden window is never
    // visible.
    sheet.show();
    struct Case {
        SheetStatus status;
        const char* message;
        bool spinner, image, label, inProgress;
    };
    // The label needs both a message and a state other than hidden: the first row has a spinner
    // but no label, and the last shows nothing although it has a message. Only inProgress counts
    // as a running operation.
    const Case cases[] = {
        {SheetStatus::inProgress, nullptr, true, false, false, true},
        {SheetStatus::inProgress, "Fetching", true, false, true, true},
        {SheetStatus::success, "Done", false, true, true, false},
        {SheetStatus::warning, "Careful", false, true, true, false},
        {SheetStatus::error, nullptr, false, true, false, false},
        {SheetStatus::hidden, "ignored", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString message = QString::fromLatin1(c.message);
        // A null pointer means no message at all, which the rows with nullptr rely on; the empty
        // string made from them is not passed.
        sheet.setStatus(c.status, c.message ? &message : nullptr);
        EXPECT_EQ(sheet.progressIndicator->isVisible(), c.spinner);
        EXPECT_EQ(sheet.statusImageView->isVisible(), c.image);
        EXPECT_EQ(sheet.statusLabel->isVisible(), c.label);
        EXPECT_EQ(sheet.isOperationInProgress(), c.inProgress);
        if (c.label) {
            EXPECT_EQ(sheet.statusLabel->text(), message);
        }
    }
}

TEST_F(SheetBaseTest, DisablingReachesBoxedControlsOnly)
{
    // One control of each kind: a button directly in the content, a field in a group box, a label
    // with a picture, and a field in a plain container. The first two are to be disabled, the last
    // two left alone.
    QWidget content;
    auto* button = new QPushButton(&content);
    auto* box = new QGroupBox(&content);
    auto* boxed = new QLineEdit(box);
    auto* image = new QLabel(&content);
    image->setPixmap(QPixmap(8, 8));
    auto* container = new QWidget(&content);
    auto* nested = new QLineEdit(container);
    KrelSheetController::setControlsEnabled(false, &content);
    EXPECT_FALSE(button->isEnabled());
    // In Qt a child of a disabled widget reads as disabled too, so this holds whether the box or
    // the field was switched off.
    EXPECT_FALSE(boxed->isEnabled());
    EXPECT_TRUE(image->isEnabled());
    EXPECT_TRUE(nested->isEnabled());
    KrelSheetController::setControlsEnabled(true, &content);
    EXPECT_TRUE(boxed->isEnabled());
}

TEST_F(SheetBaseTest, JobQueueIsTheWindowsOrNone)
{
    KrelWindowController* tab = manager().openNewWindow();
    auto* sheet = new KrelSheetController;
    sheet->showSheet(tab);
    EXPECT_EQ(sheet->jobQueue(), tab->jobQueue());
    sheet->cancelSheet();
    // Never shown on a tab, so there is no window to take a queue from.
    KrelSheetController detached;
    EXPECT_EQ(detached.jobQueue(), nullptr);
}

} // namespace
