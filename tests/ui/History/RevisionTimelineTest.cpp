/*
 * Paints the revision timeline off screen and judges it by its pixels. Revisions are built from
 * bare dates, given to a view, and the view is rendered onto a transparent image, so a nonzero
 * pixel is something the view drew. The tests cover the choice of ruler, the label at the left
 * edge and the active revision markers. The application object has to exist before a view is
 * created.
 */
#include "History/Common/RevisionTimelineView.h"
#include "support/ShaText.h"
#include "ui/UiApplication.h"

#include <QImage>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

std::vector<RevisionWithFiles> revisionsAt(const std::vector<QDateTime>& dates)
{
    std::vector<RevisionWithFiles> revisions;
    // Each revision takes the next character, so the hashes differ and one revision can be picked
    // out by its hash.
    char digit = 'a';
    for (const QDateTime& date : dates) {
        RevisionHeader header;
        header.authorDate = date;
        revisions.emplace_back(std::make_shared<const Revision>(shaOf(digit++), header), std::vector<ChangedFile>());
    }
    return revisions;
}

// Noon puts a revision in the middle of its day, which is the 0.5 in the marker test's position
// formula.
QDateTime day(int year, int month, int dayOfMonth) { return QDate(year, month, dayOfMonth).startOfDay().addSecs(3600 * 12); }

QImage paint(RevisionTimelineView& view)
{
    view.resize(600, RevisionTimelineView::stripHeight);
    QImage image(view.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels; the pixel checks need a zeroed start.
    image.fill(Qt::transparent);
    // Only what the view paints itself, not the window background.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0)
                return false;
    return true;
}

TEST(RevisionTimeline, TheSpanPicksTheRuler)
{
    uiApplication();
    struct Case {
        const char* what;
        std::vector<QDateTime> dates; // newest first
        std::optional<RevisionTimelineView::Density> density;
    };
    const std::vector<Case> cases{
        {"one month", {day(2024, 3, 28), day(2024, 3, 14), day(2024, 3, 2)}, RevisionTimelineView::Density::fine},
        {"two years", {day(2024, 12, 20), day(2023, 6, 1), day(2023, 1, 3)}, RevisionTimelineView::Density::medium},
        {"eight years", {day(2024, 12, 20), day(2020, 6, 1), day(2017, 1, 3)}, RevisionTimelineView::Density::coarse},
        {"two revisions", {day(2024, 12, 20), day(2017, 1, 3)}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RevisionTimelineView view;
        view.setRevisions(revisionsAt(c.dates));
        // 600 is the width paint() gives the view, so both checks concern the same layout.
        EXPECT_EQ(view.density(600), c.density);
        EXPECT_EQ(blank(paint(view)), !c.density);
    }
}

TEST(RevisionTimeline, TheFirstMonthsLabelShowsWhole)
{
    uiApplication();
    RevisionTimelineView view;
    view.setRevisions(revisionsAt({day(2026, 12, 15), day(2026, 12, 14), day(2026, 12, 13)}));
    const QImage image = paint(view);
    // "12/2026" under the tick at the left edge: drawn, and not cut by the edge.
    const int height = RevisionTimelineView::stripHeight;
    bool drawn = false;
    for (int y = height - 19; y < height - 5; ++y) { // below the tick
        // Column 0 must stay empty: ink there would mean the label touches or crosses the edge.
        EXPECT_EQ(image.pixel(0, y), 0u) << "row " << y;
        for (int x = 1; x < 80; ++x)
            drawn |= image.pixel(x, y) != 0;
    }
    EXPECT_TRUE(drawn);
}

TEST(RevisionTimeline, BothActiveRevisionsAreMarked)
{
    uiApplication();
    RevisionTimelineView view;
    // One month: March 2024 over 600 points; the 2nd, 14th and 28th at noon.
    const auto revisions = revisionsAt({day(2024, 3, 28), day(2024, 3, 14), day(2024, 3, 2)});
    view.setRevisions(revisions);
    // The list is newest first: index 2 is the 2nd of March, index 0 the 28th.
    view.activeRevisionSha = revisions[2].revision()->sha();
    view.activeRevisionSha2 = revisions[0].revision()->sha();
    const QImage image = paint(view);
    const QColor active = view.activeRevisionColor();
    // March has 31 days, so the 2nd falls at 1.5 * 600 / 31, about 29, the 14th at 261 and the
    // 28th at 532.
    const auto xOf = [](int dayOfMonth) { return int(std::round((dayOfMonth - 1 + 0.5) * 600.0 / 31)); };
    const auto activeAt = [&](int x) {
        // The triangle's base row, two points above the strip.
        for (int dx = -1; dx <= 1; ++dx)
            if (QColor(image.pixel(x + dx, RevisionTimelineView::stripHeight - 39)) == active)
                return true;
        return false;
    };
    EXPECT_TRUE(activeAt(xOf(2)));
    EXPECT_TRUE(activeAt(xOf(28)));
    // The 14th is in the list but not active, which shows that the colour marks active revisions
    // only.
    EXPECT_FALSE(activeAt(xOf(14)));
}

} // namespace
} // namespace krel::test
