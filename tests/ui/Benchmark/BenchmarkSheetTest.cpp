/*
 * Runs the benchmark sheet as a user would, in a real window on a temporary repository. A table
 * test first checks which colour each value gets. The window tests then open the sheet through its
 * menu action, start a run and follow the labels, the buttons and the clipboard until the sheet
 * closes. The runs do real work in a background job, so results are awaited with long deadlines,
 * while whatever a click must change at once is checked right after it.
 */
#include "Benchmark/BenchmarkController.h"
#include "ui/GivenServices.h"
#include "Benchmark/BenchmarkProgressIndicator.h"
#include "Benchmark/ShowRepositoryBenchmark.h"
#include "Jobs/Job.h"
#include "Sheets/ErrorWindowController.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "Window/WindowActions.h"
#include "ui/TabWalk.h"
#include "ui/Window/WindowTestSupport.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using namespace krel;
using namespace krel::test;
using Field = BenchmarkController::Field;
using Rating = BenchmarkController::Rating;

namespace {

TEST(BenchmarkRating, EachFieldIsColouredAgainstItsLimits)
{
    // A value exactly on a limit takes the worse colour: status is green at 0.299, yellow at 0.3
    // and red at 0.6. The score runs the other way, since higher is better: 80.0 is still green
    // and 79.9 is yellow. A missing value is unmeasured in either direction.
    const struct {
        Field field;
        std::optional<double> value;
        Rating rating;
    } cases[] = {
        {Field::systemLatency, std::nullopt, Rating::unmeasured},
        {Field::systemLatency, 0.012, Rating::green},
        {Field::systemLatency, 0.07, Rating::yellow},
        {Field::systemLatency, 0.1, Rating::red},
        {Field::status, 0.299, Rating::green},
        {Field::status, 0.3, Rating::yellow},
        {Field::status, 0.6, Rating::red},
        {Field::references, 0.25, Rating::yellow},
        {Field::references, 0.5, Rating::red},
        {Field::revisions, 0.3, Rating::yellow},
        {Field::score, 80.0, Rating::green},
        {Field::score, 79.9, Rating::yellow},
        {Field::score, 29.9, Rating::red},
        {Field::score, std::nullopt, Rating::unmeasured},
    };
    for (const auto& [field, value, rating] : cases)
        EXPECT_EQ(BenchmarkController::rating(field, value), rating) << int(field) << " " << value.value_or(-1);
}

class BenchmarkSheetTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base sets up first, and the service is added before a test opens its tab.
        WindowTest::SetUp();
        changeServices(ShowRepositoryBenchmark::addTo);
    }
    BenchmarkController* openSheet(KrelWindowController* tab)
    {
        tab->mainWindow()->actions()->action(QStringLiteral("showBenchmarkSheet"))->trigger();
        BenchmarkController* sheet = nullptr;
        // The lambda stores what it finds in `sheet`, so when no sheet appears the result is null
        // and the caller's ASSERT_TRUE ends the test.
        EXPECT_TRUE(waitFor([&] { return (sheet = tab->findChild<BenchmarkController*>()) && sheet->isVisible(); }));
        return sheet;
    }
    static QColor textColor(QLabel* label) { return label->palette().color(QPalette::WindowText); }
};

TEST_F(BenchmarkSheetTest, StartRunsTheBenchmarkAndTheReportCanBeCopied)
{
    TestRepo repo;
    repo.commit("first", {{"a.txt", "a"}});
    KrelWindowController* tab = open(repo.path());
    ASSERT_TRUE(tab);
    BenchmarkController* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->startButton()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->submitButton->text(), "Close");
    EXPECT_FALSE(sheet->cancelButton->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->measurementsContainer()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->refreshButton()->isVisibleTo(sheet));

    sheet->startButton()->click();
    // Nothing is awaited here: the click itself must swap the start button for the rows.
    EXPECT_FALSE(sheet->startButton()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->measurementsContainer()->isVisibleTo(sheet));
    // Taken once from the sheet's own palette, as the reference for every later check that a row
    // is back to, or still in, its waiting colour.
    const QColor secondary = BenchmarkController::color(Rating::unmeasured, sheet->palette());
    for (Field field : {Field::systemLatency, Field::status, Field::references, Field::revisions, Field::score}) {
        EXPECT_EQ(sheet->valueLabel(field)->text(), "--");
        EXPECT_EQ(textColor(sheet->valueLabel(field)), secondary);
    }
    ASSERT_TRUE(sheet->activeJob());
    EXPECT_EQ(sheet->activeJob()->name(), "Benchmark " + QFileInfo(QString::fromStdString(repo.path())).fileName());

    // Every run's snapshot repaints the rows still waiting; they keep the colour they opened with.
    ASSERT_TRUE(waitFor([&] { return sheet->valueLabel(Field::systemLatency)->text() != "--"; }, 60000));
    // Revisions are read after latency, status and references, so this row is still waiting when
    // the first value shows.
    EXPECT_EQ(textColor(sheet->valueLabel(Field::revisions)), secondary);

    // The refresh button appears only when the run is over, which makes it the signal that the
    // values below are final.
    ASSERT_TRUE(waitFor([&] { return sheet->refreshButton()->isVisibleTo(sheet); }, 60000));
    EXPECT_EQ(sheet->benchmarkProgressIndicator()->value(), 100);
    EXPECT_TRUE(sheet->valueLabel(Field::systemLatency)->text().endsWith(u's'));
    EXPECT_NE(sheet->valueLabel(Field::score)->text(), "--");
    EXPECT_EQ(sheet->scoreProgressIndicator()->color, textColor(sheet->valueLabel(Field::score)));
    EXPECT_TRUE(sheet->scoreProgressIndicator()->isVisibleTo(sheet));
    // Every row reads whole in the sheet as it opened.
    for (Field field : {Field::systemLatency, Field::status, Field::references, Field::revisions, Field::score})
        EXPECT_GE(sheet->valueLabel(field)->height(), sheet->valueLabel(field)->sizeHint().height()) << int(field);
    ASSERT_TRUE(sheet->benchmarkLog());
    EXPECT_TRUE(sheet->benchmarkLog()->startsWith("System latency:\n"));

    ReferenceTextField* copy = sheet->copyReportUrlLabel();
    ASSERT_TRUE(copy->isVisibleTo(sheet));
    // Clicks the middle of the text, not of the widget, which may be wider than its text.
    QTest::mouseClick(copy, Qt::LeftButton, {}, copy->textRect().center());
    EXPECT_EQ(QApplication::clipboard()->text(), *sheet->benchmarkLog());
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(u'\n'));
    // From the keyboard as well: Tab reaches the link, and Return copies instead of closing.
    QApplication::clipboard()->clear();
    // The clipboard was emptied first, so the comparison after Return cannot pass on what the
    // mouse click left there.
    ASSERT_EQ(tabTo<ReferenceTextField>(), copy);
    QTest::keyClick(copy, Qt::Key_Return);
    EXPECT_EQ(QApplication::clipboard()->text(), *sheet->benchmarkLog());
    EXPECT_TRUE(sheet->isVisible());

    // Run Again clears the coloured rows back to the waiting colour.
    sheet->refreshButton()->click();
    EXPECT_EQ(sheet->valueLabel(Field::systemLatency)->text(), "--");
    EXPECT_EQ(textColor(sheet->valueLabel(Field::systemLatency)), secondary);
    ASSERT_TRUE(waitFor([&] { return sheet->refreshButton()->isVisibleTo(sheet); }, 60000));

    sheet->submitButton->click();
    // The sheet must be gone from the tab's children, not merely hidden.
    EXPECT_TRUE(waitFor([&] { return !tab->findChild<BenchmarkController*>(); }));
}

TEST_F(BenchmarkSheetTest, AFailedRunShowsTheErrorSheetAndNoRefresh)
{
    // A repository without commits makes the benchmark fail in its first read.
    TestRepo empty;
    KrelWindowController* tab = open(empty.path());
    ASSERT_TRUE(tab);
    BenchmarkController* sheet = openSheet(tab);
    ASSERT_TRUE(sheet);
    sheet->startButton()->click();
    ASSERT_TRUE(waitFor([&] {
        auto* error = tab->findChild<ErrorWindowController*>();
        return error && error->isVisible();
    }));
    // Without a finished run there is no report to copy and nothing to run again.
    EXPECT_FALSE(sheet->refreshButton()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->copyReportUrlLabel()->isVisibleTo(sheet));
}

} // namespace
