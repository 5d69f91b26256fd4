/*
 * Exercises small interface controls one at a time, each test building its own widget and checking
 * sizes, texts or visibility through public calls. Tests that create widgets call uiApplication()
 * first, since Qt needs the application before the first one. Where a control animates, the test
 * separates what must be true right after the call from what is reached later, and waits only for
 * the latter.
 */
#include "Appearance/FileStatusIconService.h"
#include "Widgets/Labels/BadgeLabel.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Widgets/Layout/ThinProgressIndicator.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/TextViews/AttributedRanges.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "ui/UiApplication.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(Controls, BadgeIsFourteenWiderThanItsText)
{
    uiApplication();
    BadgeLabel badge;
    badge.setStringValue("7");
    QFont font = badge.font();
    // The expected size is measured with the badge's own font set to 13 points. The 14 is added
    // before rounding up, so a text 7.2 wide gives 21.2 and then 22.
    font.setPointSizeF(13);
    const QFontMetricsF metrics(font);
    EXPECT_EQ(badge.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance("7") + 14)));
    EXPECT_EQ(badge.sizeHint().height(), int(std::ceil(metrics.height())));
}

TEST(Controls, ProgressJumpsBackAndAnimatesForward)
{
    uiApplication();
    ThinProgressIndicator bar;
    bar.resize(100, 3);
    bar.setProgress(60);
    EXPECT_TRUE(bar.isAnimating());
    EXPECT_TRUE(bar.inProgress());
    // The new value is compared with the target of 60, not with how far the animation has come.
    bar.setProgress(40); // backwards while animating towards 60: jump
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_EQ(bar.value(), 40);

    bar.setProgress(60);
    // The second call ends the run to 60 at once and starts the next from there, so the value is
    // exactly 60 before any time has passed.
    bar.setProgress(80); // forwards: continues from 60
    EXPECT_EQ(bar.value(), 60);
    EXPECT_TRUE(bar.isAnimating());
    QTRY_COMPARE_WITH_TIMEOUT(bar.value(), 80.0, 3000);
    EXPECT_FALSE(bar.isHidden());

    // At 100 the bar stops counting as in progress immediately, but it is hidden only later, hence
    // the wait.
    bar.setProgress(100);
    EXPECT_FALSE(bar.inProgress());
    QTRY_VERIFY_WITH_TIMEOUT(bar.isHidden(), 3000);
}

TEST(Controls, FilepathLabelEmphasisesTheFileName)
{
    uiApplication();
    FilepathLabel label;
    label.resize(600, 20);
    label.setFilepath("src/core/file.cpp");
    // The brackets on both sides make sure the folder, with its closing slash, is the whole
    // content of its own span.
    EXPECT_TRUE(label.displayedText().contains(">src/core/</span>"));
    EXPECT_TRUE(label.displayedText().contains(">file.cpp</span>"));

    label.setOldFilepath(QString("old/a.cpp"));
    EXPECT_TRUE(label.displayedText().contains(">old/</span>"));
    EXPECT_TRUE(label.displayedText().contains(" → "));

    label.setOldFilepath(QString("a.cpp")); // a move names where it came from, folders or not
    EXPECT_TRUE(label.displayedText().contains(">a.cpp</span> → "));
    label.setOldFilepath(std::nullopt);
    label.setFilepath("README.md");
    EXPECT_EQ(label.displayedText(), "README.md");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    // The folder matters here: a bare name such as README.md is shown as plain text, while a path
    // with folders becomes markup and so needs its name escaped.
    label.setFilepath("a/<b>.txt"); // names are text, never markup
    EXPECT_TRUE(label.displayedText().contains("&lt;b&gt;.txt"));
}

TEST(Controls, HyperlinkOnlyForWebAddresses)
{
    uiApplication();
    HyperlinkTextField field("Visit");
    field.setUrl("not a url");
    EXPECT_EQ(field.text(), "Visit");
    field.setUrl("file:///etc/passwd");
    EXPECT_EQ(field.text(), "Visit");
    field.setUrl("https://example.com/a?b=1");
    EXPECT_TRUE(field.text().contains("href=\"https://example.com/a?b=1\""));
    EXPECT_TRUE(field.text().contains(">Visit</a>"));
    EXPECT_TRUE(field.openExternalLinks());
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
    // The link has to be rebuilt from the plain title. Wrapping the current text instead would
    // leave the first address inside the second link.
    field.setUrl("https://example.org"); // setting again restyles the same text
    EXPECT_TRUE(field.text().contains(">Visit</a>"));
    EXPECT_FALSE(field.text().contains("example.com"));
}

TEST(Controls, AttributedRangesLaterListWins)
{
    QTextCharFormat bold, red;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(Qt::blue);
    red.setForeground(Qt::red);
    // "fix: parser crash" with the prefix "fix:" and a search match "x: pa"
    const auto pieces = applyAttributes({{{{0, 4}}, bold}, {{{2, 5}}, red}}, 17);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(std::pair(pieces[0].start, pieces[0].length), std::pair(0, 2));
    EXPECT_EQ(pieces[0].format.foreground().color(), QColor(Qt::blue));
    EXPECT_EQ(std::pair(pieces[1].start, pieces[1].length), std::pair(2, 2));
    EXPECT_EQ(pieces[1].format.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(pieces[1].format.fontWeight(), QFont::Bold);
    EXPECT_EQ(std::pair(pieces[2].start, pieces[2].length), std::pair(4, 3));
    EXPECT_FALSE(pieces[2].format.hasProperty(QTextFormat::FontWeight));

    // The range from 5 with length 2 would end at 7, so in a text of 6 it keeps length 1.
    const auto matches = applyAttributes({{{{1, 1}, {5, 2}}, red}}, 6); // a range past the end is cut
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(std::pair(matches[1].start, matches[1].length), std::pair(5, 1));
}

TEST(Controls, FallbackViewShowsOnlyWhatIsSet)
{
    uiApplication();
    FallbackView view;
    view.show();
    EXPECT_TRUE(view.titleLabel()->isHidden());
    EXPECT_TRUE(view.subtitleLabel()->isHidden());
    EXPECT_TRUE(view.button()->isHidden());
    int clicked = 0;
    QObject::connect(&view, &FallbackView::buttonClicked, [&] { ++clicked; });
    view.setSubtitle(QString("12 MB"));
    view.setButtonTitle(QString("Load Diff"));
    EXPECT_FALSE(view.subtitleLabel()->isHidden());
    view.button()->click();
    EXPECT_EQ(clicked, 1);
    view.setSubtitle(std::nullopt);
    EXPECT_TRUE(view.subtitleLabel()->isHidden());
}

TEST(Controls, StatusIcons)
{
    uiApplication();
    auto& icons = FileStatusIconService::shared();
    // Equal cache keys mean the same shared image and not merely a similar one: '!' gets the icon
    // of 'A', and 'T' that of 'M'.
    EXPECT_EQ(icons.icon('!').cacheKey(), icons.icon('A').cacheKey());
    EXPECT_EQ(icons.icon('M').cacheKey(), icons.icon('M').cacheKey());
    EXPECT_EQ(icons.icon('M').cacheKey(), icons.icon('T').cacheKey());
    EXPECT_FALSE(icons.icon('U').isNull());
}

TEST(Controls, TakenClicksDoNotSelect)
{
    uiApplication();
    QStandardItemModel model(3, 1);
    InputEventHandlerTableView table;
    table.setModel(&model);
    table.resize(200, 200);
    table.show();
    QList<int> downs;
    // The handler only notes the row and leaves the event untouched, so being connected to the
    // signal is what keeps the click from selecting. Once disconnected, the same kind of click
    // selects row 2.
    const auto taken = QObject::connect(&table, &InputEventHandlerTableView::rowPressed, [&](QMouseEvent*, int row) { downs << row; });
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(model.index(1, 0)).center());
    EXPECT_EQ(downs, QList<int>{1});
    EXPECT_FALSE(table.selectionModel()->hasSelection());

    QObject::disconnect(taken);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(model.index(2, 0)).center());
    EXPECT_TRUE(table.selectionModel()->isRowSelected(2, {}));
}

TEST(Controls, TruncatingLabelElidesToItsWidth)
{
    uiApplication();
    TruncatingLabel label("/a/very/long/path/to/some/file.txt", Qt::ElideLeft);
    label.resize(60, 20);
    label.show();
    // Eliding on the left puts the ellipsis, U+2026, first and keeps the file name's end in view.
    EXPECT_TRUE(label.text().startsWith(QChar(0x2026)));
    EXPECT_EQ(label.fullText(), "/a/very/long/path/to/some/file.txt");
    // The shown text is worked out again from the full text, so widening brings back what was cut.
    label.resize(1000, 20);
    EXPECT_EQ(label.text(), label.fullText());
}
