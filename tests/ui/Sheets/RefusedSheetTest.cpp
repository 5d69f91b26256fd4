#include "ui/Window/WindowTestSupport.h"

#include "Sheets/BranchJobSheet.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <latch>
#include <memory>

using namespace krel;
using namespace krel::test;

namespace {

// A sheet whose job refuses what was typed and then holds on until let go: the moment between the
// refusal shown and the job's end, which a loaded machine makes long, stretched at will.
class RefusingSheet : public BranchJobSheet {
public:
    RefusingSheet()
    {
        makeColumn(false);
        submitButton->setText(QStringLiteral("Go"));
    }
    const std::shared_ptr<std::latch> letGo = std::make_shared<std::latch>(1);

protected:
    void submit() override
    {
        startJob(QStringLiteral("Refuse"), 0, [letGo = letGo](const Handle& sheet, const std::shared_ptr<JobMonitor>& monitor) {
            sheet.refuse(*monitor, ResultError(ResultError::Kind::generic, QStringLiteral("Not like that.")));
            letGo->wait();
        });
    }
};

class RefusedSheetTest : public WindowTest {};

// Refused, the sheet takes input again: Cancel closes it at once, whatever the job still has to do.
TEST_F(RefusedSheetTest, CancelClosesARefusedSheetAtOnce)
{
    KrelWindowController* tab = manager().openNewWindow();
    QPointer<RefusingSheet> sheet = new RefusingSheet;
    sheet->showSheet(tab);
    const std::shared_ptr<std::latch> letGo = sheet->letGo;
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return sheet->cancelButton->isEnabled() && !sheet->statusLabel->isHidden(); }));

    QTest::mouseClick(sheet->cancelButton, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));
    letGo->count_down();
}

} // namespace
