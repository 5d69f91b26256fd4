/*
 * Checks how a treemap lays out a tree of sizes, which item a point hits, how opening a folder and
 * hovering work, and how single cells are sized and painted. A data source backed by a table
 * answers the layout's questions by path, and a delegate that records calls takes the place of the
 * real painting, so the widget tests compare paths and rectangles. Setting the source fills the
 * layout; selection, open path and hover build on it and are lost with a new source or a cleared
 * hover. The cell tests skip the widget and call the painter with a size or with an image of a set
 * resolution.
 */
#include "Statistics/Overview/Treemap.h"
#include "Statistics/Overview/TreemapCellPainter.h"
#include "Statistics/Overview/TreemapTooltipView.h"
#include "ui/UiApplication.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// A root with two folders: "big" with three files, "small" with one.
class TableTreemapSource : public Treemap::DataSource {
public:
    // The key is the path of a folder and the value holds the sizes of its children by position.
    // Each folder's sizes add up to the size its parent lists for it: {0, 0} holds 3 + 2 + 1 = 6
    // and {0, 1} holds 3, which are the 6 and 3 under {0}, and together the 9 under the empty
    // path. Keep the sums in step when adding entries.
    std::map<Treemap::IndexPath, std::vector<quint64>> levels{
        {{}, {9}}, {{0}, {6, 3}}, {{0, 0}, {3, 2, 1}}, {{0, 1}, {3}}};

    int numberOfChildren(const Treemap::IndexPath& item) const override
    {
        // A file has no entry of its own, so a path that is not found means no children rather
        // than an error.
        const auto found = levels.find(item);
        return found == levels.end() ? 0 : int(found->second.size());
    }
    // Valid only for a folder's path and a child below its count: at() throws for a path without
    // an entry, while the index into the sizes is unchecked.
    quint64 sizeValue(const Treemap::IndexPath& item, int child) const override { return levels.at(item)[size_t(child)]; }
    bool hasChildren(const Treemap::IndexPath& item, int child) const override
    {
        // The child is appended to a copy because the given path is const. Child 1 of {0} gives
        // {0, 1}, which has an entry and so is a folder; child 2 of {0, 0} gives {0, 0, 2}, which
        // has none.
        return levels.count(Treemap::IndexPath(item) << child) > 0;
    }
};

// Paints nothing and keeps the full path of each item it is asked to draw, in the order of the
// calls, so that a test can check the order of painting as well.
class CountingTreemapDelegate : public Treemap::Delegate {
public:
    std::vector<Treemap::IndexPath> drawn;
    void drawItem(QPainter&, const Treemap::IndexPath& parent, int child, const QRectF&, bool, bool) override
    {
        drawn.push_back(Treemap::IndexPath(parent) << child);
    }
    QWidget* tooltipView(const Treemap::IndexPath& path) override
    {
        // Made without a parent; the tooltip test checks which parent the treemap's tooltip ends
        // up with. The text is the depth of the path, so {0, 1} gives "2".
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("tip"));
        label->setText(QString::number(path.size()));
        return label;
    }
};

// The absent list of children marks a file; a folder carries a list.
Treemap::LayoutItem treemapLeafAt(int index, QRectF rect) { return {index, rect, std::nullopt}; }

} // namespace

// The two limits differ at 20 itself: a child 20 wide is too narrow and the hit goes to its
// parent, while one 20 high is still hit and only 19.5 fails.
TEST(Treemap, HitsGoToTheParentAtTheTwentyPointLimits)
{
    struct Case {
        const char* name;
        QRectF child;
        Treemap::IndexPath expected;
    };
    // A folder 0 spanning (0,0)-(200,200) with one child; the click lands inside the child.
    for (const Case& c : {Case{"21 wide, 20 high: hit", {10, 30, 21, 20}, {0, 0}},
                          Case{"20 wide: parent", {10, 30, 20, 50}, {0}},
                          Case{"19.5 high: parent", {10, 30, 40, 19.5}, {0}}}) {
        Treemap::LayoutItem folder{0, {0, 0, 200, 200}, std::vector<Treemap::LayoutItem>{treemapLeafAt(0, c.child)}};
        EXPECT_EQ(Treemap::indexPath(c.child.center(), {folder}, {}), c.expected) << c.name;
    }
    // The child leaves 4 free at the left, right and bottom (4 + 192 = 196 of 200) and 24 at the
    // top, so y = 10 lies in the folder but above its child.
    Treemap::LayoutItem folder{0, {0, 0, 200, 200}, std::vector<Treemap::LayoutItem>{treemapLeafAt(0, {4, 24, 192, 172})}};
    EXPECT_EQ(Treemap::indexPath({100, 10}, {folder}, {}), Treemap::IndexPath{0}) << "title strip";
    EXPECT_EQ(Treemap::indexPath({300, 10}, {folder}, {}), Treemap::IndexPath{}) << "outside";
    // A 20-wide top-level item cannot be hit: the empty path, not an absent one.
    EXPECT_EQ(Treemap::indexPath({10, 50}, {treemapLeafAt(0, {0, 0, 20, 100})}, {}), Treemap::IndexPath{});
}

TEST(Treemap, LaysOutBelowTheTitleStripZoomsAndResetsWithANewSource)
{
    uiApplication();
    QWidget window;
    QWidget middle(&window);
    // Declared after its parents, so it is destroyed before them and they never try to delete an
    // object on the stack.
    Treemap treemap(&middle);
    treemap.resize(400, 300);
    CountingTreemapDelegate delegate;
    treemap.setDelegate(&delegate);
    int selectionReports = 0;
    // Connected before the source is set, since setting it reports a selection change even though
    // nothing is selected; that is the first of the two reports counted below.
    QObject::connect(&treemap, &Treemap::selectionChanged, [&] { ++selectionReports; });
    treemap.setDataSource(std::make_shared<TableTreemapSource>());
    EXPECT_EQ(selectionReports, 1);
    EXPECT_FALSE(treemap.selectedIndexPath());

    const auto& top = treemap.currentLayout();
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].rect, QRectF(0, 0, 400, 300));
    // The inside of the 400 x 300 root: 4 at the left, right and bottom and 24 at the top, so 400
    // - 8 = 392 wide and 300 - 24 - 4 = 272 high.
    const QRectF area(4, 24, 392, 272);
    // Each rectangle is shrunk by 0.01 on every side so that rounding in the layout's divisions
    // does not count as leaving the area.
    for (const auto& child : *top[0].children)
        EXPECT_TRUE(area.contains(child.rect.adjusted(0.01, 0.01, -0.01, -0.01))) << child.index;
    double childArea = 0;
    for (const auto& child : *top[0].children)
        childArea += child.rect.width() * child.rect.height();
    // The children must also use up the area, 392 x 272 = 106624, so space lost between them shows
    // here.
    EXPECT_NEAR(childArea, area.width() * area.height(), 1);

    // Clicking the title strip of the big folder selects it; a double click opens it.
    const QRectF big = std::find_if(top[0].children->begin(), top[0].children->end(),
                                    [](const auto& item) { return item.index == 0; })->rect;
    // Ten below the top edge falls in the folder's own title strip of 24; further down the click
    // would land on one of its files.
    QTest::mouseClick(&treemap, Qt::LeftButton, {}, QPoint(int(big.center().x()), int(big.top() + 10)));
    EXPECT_EQ(treemap.selectedIndexPath(), (Treemap::IndexPath{0, 0}));
    EXPECT_EQ(selectionReports, 2);
    QTest::mouseDClick(&treemap, Qt::LeftButton, {}, QPoint(int(big.center().x()), int(big.top() + 10)));
    EXPECT_EQ(treemap.openIndexPath(), (Treemap::IndexPath{0, 0}));
    // Opening a folder keeps the root as the outer item but gives it a single child, the opened
    // folder, which takes the whole inner area and lays out its three files.
    const auto& zoomed = treemap.currentLayout();
    ASSERT_EQ(zoomed[0].children->size(), 1u);
    EXPECT_EQ((*zoomed[0].children)[0].index, 0);
    EXPECT_EQ((*zoomed[0].children)[0].rect, area);
    EXPECT_EQ((*(*zoomed[0].children)[0].children).size(), 3u);

    // Cleared so that the first entry comes from this grab, which paints the widget without its
    // window being shown.
    delegate.drawn.clear();
    treemap.grab();
    EXPECT_FALSE(delegate.drawn.empty());
    EXPECT_EQ(delegate.drawn.front(), Treemap::IndexPath{0}) << "a parent is painted before its children";

    // The new source holds the same sizes, yet the open folder and the selection are dropped:
    // paths belong to the source they were taken from.
    treemap.setDataSource(std::make_shared<TableTreemapSource>());
    EXPECT_FALSE(treemap.openIndexPath());
    EXPECT_FALSE(treemap.selectedIndexPath());
}

// At 28 high, the title strip of 24 and the margin of 4 leave a height of 0. The children must
// still be in the layout, with empty rectangles rather than negative ones.
TEST(Treemap, ASmallFolderLaysItsChildrenInAnEmptyArea)
{
    uiApplication();
    Treemap treemap;
    treemap.resize(100, 28);
    treemap.setDataSource(std::make_shared<TableTreemapSource>());
    const auto& top = treemap.currentLayout();
    ASSERT_EQ(top.size(), 1u);
    for (const auto& child : *top[0].children)
        EXPECT_TRUE(child.rect.isEmpty());
}

TEST(Treemap, TooltipAppearsAfterARestAndGoesWhenThePointerLeaves)
{
    uiApplication();
    QWidget window;
    window.resize(420, 320);
    Treemap treemap(&window);
    treemap.resize(400, 300);
    CountingTreemapDelegate delegate;
    treemap.setDelegate(&delegate);
    treemap.setDataSource(std::make_shared<TableTreemapSource>());
    window.show();
    // The hover is set directly instead of by moving the mouse. The tooltip comes only after a
    // delay, hence none at once and then a wait.
    treemap.setHoverIndexPath(Treemap::IndexPath{0, 1});
    EXPECT_EQ(treemap.tooltip(), nullptr);
    ASSERT_TRUE(waitFor([&] { return treemap.tooltip() != nullptr; }));
    // A child widget is clipped to its parent, so belonging to the window lets the tooltip reach
    // past the treemap's edges.
    EXPECT_EQ(treemap.tooltip()->parentWidget(), &window);
    // Unlike its appearance, the removal is immediate, so nothing waits here.
    treemap.setHoverIndexPath(std::nullopt);
    EXPECT_EQ(treemap.tooltip(), nullptr);
}

TEST(TreemapCells, FileIconSidesAndTexts)
{
    uiApplication(); // the count's room follows its font
    struct Case {
        double width, height;
        TreemapCellPainter::FileCell expected;
    };
    // The icon does not simply grow with the cell: a shorter side of 60 gives 44 and 40 gives 24,
    // both 16 less, but 30 gives 26, only 4 less, and 120 gives 48. Of these cells only the 120 x
    // 120 one has room for the texts.
    for (const Case& c : {Case{200, 60, {44, false, false}}, Case{40, 100, {24, false, false}},
                          Case{120, 120, {48, true, true}}, Case{30, 40, {26, false, false}}}) {
        const auto cell = TreemapCellPainter::fileCell(c.width, c.height);
        EXPECT_EQ(cell.iconSide, c.expected.iconSide) << c.width << "x" << c.height;
        EXPECT_EQ(cell.title, c.expected.title) << c.width << "x" << c.height;
        EXPECT_EQ(cell.count, c.expected.count) << c.width << "x" << c.height;
    }
}

// A wide folder box shows its whole name, short or long, at the screen's resolution and at a
// higher one; only a box too narrow for it cuts the name, and the count gives way first.
TEST(TreemapCells, FolderNamesShowWholeWhereTheyFit)
{
    uiApplication();
    for (const int dotsPerMeter : {3780, 5669}) { // 96 and 144 dots per inch
        // The image serves as the paint device whose resolution turns points into pixels: a 12
        // point font is 16 pixels at 96 dots per inch and 24 at 144, while the rectangles stay the
        // same.
        QImage image(400, 100, QImage::Format_ARGB32);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        for (const QString title : {"t", "built", "Documents", "a-rather-long-folder-name"}) {
            const auto line = TreemapCellPainter::folderTitle(&image, title, 1234, QRectF(0, 0, 400, 20));
            EXPECT_EQ(line.title, title) << dotsPerMeter;
            EXPECT_EQ(line.count, "1234") << title.toStdString();
            EXPECT_GE(line.countRect.left(), line.titleRect.right()) << title.toStdString();
        }
        const auto narrow = TreemapCellPainter::folderTitle(&image, "Documentation-and-more", 1234, QRectF(0, 0, 140, 20));
        // U+2026 is the ellipsis that ends a cut name.
        EXPECT_TRUE(narrow.title.endsWith(QChar(0x2026))) << narrow.title.toStdString();
        EXPECT_EQ(narrow.count, "");
        EXPECT_LE(narrow.titleRect.right(), 140 - 4 + 0.01);
        // Room for the name but not for its count beside it: the name is whole.
        QFont font;
        font.setPointSizeF(12);
        // Measured on the same image, so the width grows with its resolution; without the device
        // the metrics would follow the screen and the box would not match at 144 dots per inch.
        const double name = QFontMetricsF(font, &image).horizontalAdvance(QStringLiteral("Documentation"));
        const auto named = TreemapCellPainter::folderTitle(&image, "Documentation", 1234, QRectF(0, 0, name + 24 + 8, 20));
        EXPECT_EQ(named.title, "Documentation") << dotsPerMeter;
        EXPECT_EQ(named.count, "");
    }
}

// In a narrow cell, or on a screen of high resolution where the texts grow and the cells do not,
// what does not fit is cut at the cell's edge, never drawn over the neighbours.
TEST(TreemapCells, NothingIsDrawnOutsideTheCell)
{
    uiApplication();
    // An empty list of children makes this a folder, while the absent one below makes a file.
    const CommitsCountTree::Item folder{QStringLiteral("a-long-folder-name"), 123456,
                                        std::vector<CommitsCountTree::Item>{}};
    const CommitsCountTree::Item file{QStringLiteral("main.cpp"), 98765, std::nullopt};
    for (const auto& [item, cell] : {std::pair{folder, QRectF(60, 30, 40, 40)}, std::pair{folder, QRectF(60, 30, 70, 14)},
                                     std::pair{file, QRectF(60, 30, 70, 90)}}) {
        // The cells start at (60, 30) and end at most at (130, 120), which leaves at least 30
        // pixels on every side to catch anything drawn too far.
        QImage image(160, 160, QImage::Format_ARGB32);
        image.setDotsPerMeterX(5669); // 144 dots per inch
        image.setDotsPerMeterY(5669);
        // A new image has undefined contents; after this fill, any pixel with some alpha was
        // painted.
        image.fill(Qt::transparent);
        {
            // The scope ends the painter before the pixels are read.
            QPainter painter(&image);
            TreemapCellPainter::draw(painter, QApplication::palette(), item, cell, false, false);
        }
        int outside = 0;
        // Pixels are judged by their centres because a rectangle also contains its edges: with a
        // right edge at 100, pixel 100 counts as outside by its centre 100.5 but would pass by its
        // corner.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += !cell.contains(QPointF(x + 0.5, y + 0.5)) && qAlpha(image.pixel(x, y)) != 0;
        EXPECT_EQ(outside, 0) << item.title.toStdString() << " " << cell.width() << "x" << cell.height();
    }
}

// The slash that ends a folder's path is ignored when name and parent are split, a path without a
// slash has an empty parent, and the empty path gives empty texts. The count has no singular form.
TEST(TreemapCells, TooltipNamesTheItemAndItsCommits)
{
    uiApplication();
    struct Case {
        QString path;
        int commits;
        QString name, folder, description;
    };
    for (const Case& c : {Case{"src/ui/", 12, "ui", "src", "12 commits"}, Case{"top.c", 1, "top.c", "", "1 commits"},
                          Case{"", 0, "", "", "0 commits"}}) {
        TreemapTooltipView view(c.path, c.commits);
        EXPECT_EQ(view.filenameLabel()->text(), c.name);
        EXPECT_EQ(view.pathLabel()->text(), c.folder);
        EXPECT_EQ(view.descriptionLabel()->text(), c.description);
    }
}
