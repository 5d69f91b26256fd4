/*
 * Paints one window with the themed widgets and a chart of the theme's colours, once with the
 * light palette and once with the dark, and saves a picture of each. The checks work on the
 * pixels: a colour the theme could not supply would show as ThemeColor::missingColor, and errors
 * logged meanwhile are caught by a LogCapture. Palette, log capture, gallery and grab must follow
 * in that order, because widgets take their colours from the application palette and may log while
 * they are being built.
 */
#include "Appearance/FileStatusIconService.h"
#include "Widgets/Labels/BadgeLabel.h"
#include "Widgets/Labels/FilepathLabel.h"
#include "Widgets/Labels/ThemedLabel.h"
#include "Widgets/Layout/ThemedLine.h"
#include "Widgets/Layout/ThinProgressIndicator.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/TextFields/ThemedTextField.h"
#include "Widgets/TextViews/ThemedTextView.h"
#include "Widgets/Views/FallbackView.h"
#include "Widgets/Views/ThemedView.h"
#include "support/LogCapture.h"
#include "ui/Palettes.h"
#include "ui/ThemeFields.h"
#include "ui/UiApplication.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// Every colour of the theme as a swatch, and every line attribute set as a strip.
class Swatches : public QWidget {
public:
    // The width is 28 swatches of 20 pixels, the same 28 that paintEvent uses to break its rows.
    QSize sizeHint() const override { return {560, 200}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Theme& theme = Theme::shared();
        int i = 0;
        for (const auto& [name, field] : themeColors) {
            // Entry 30, for example, goes to column 2 of row 1, at x 40 and y 20; the 18 pixel
            // squares leave a gap of 2. Five rows, or 140 colours, fit above the strips that start
            // at y 100.
            painter.fillRect(QRect((i % 28) * 20, (i / 28) * 20, 18, 18), (theme.*field).color(palette()));
            ++i;
        }
        int y = 100;
        for (const auto& [name, field] : themeLineAttributes) {
            const QTextCharFormat f = (theme.*field).format(palette());
            // A line attribute set that has a background is shown by it; otherwise its text colour
            // stands in, so either kind leaves a visible strip.
            painter.fillRect(QRect(0, y, 560, 8), f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color()
                                                                                                 : f.foreground().color());
            y += 9;
        }
    }
};

// Returns a window without a parent that the caller must delete. Layouts and the splitter make the
// other widgets its descendants, so they go with it and need no cleanup of their own.
QWidget* buildGallery()
{
    auto* root = new ThemedView;
    auto* layout = new QVBoxLayout(root);
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(new ThemedLabel("Changes"));
    headerLayout->addWidget(new ThemedLabel("3 files", nullptr, ThemedLabel::Emphasis::Secondary));
    auto* badge = new BadgeLabel;
    badge->setStringValue("12");
    headerLayout->addWidget(badge);
    auto* grey = new BadgeLabel;
    grey->setStringValue("4");
    // The second badge differs from the first by this colour, so the default and the grey look are
    // both in the picture.
    grey->setBackgroundColor(BadgeLabel::badgeGrayColor());
    headerLayout->addWidget(grey);
    layout->addWidget(header);
    layout->addWidget(new ThemedLine);

    auto* bordered = new QWidget;
    auto* borderedLayout = new QVBoxLayout(bordered);
    auto* field = new ThemedTextField;
    field->setText("feature/branch");
    borderedLayout->addWidget(field);
    auto* path = new FilepathLabel;
    path->setMinimumWidth(400);
    // Old and new path are both set, so the label is drawn in the state of a moved file; the
    // minimum width leaves it room for them.
    path->setOldFilepath(QString("src/old/name.cpp"));
    path->setFilepath("src/core/new_name.cpp");
    borderedLayout->addWidget(path);
    // Each letter is one file status and gets a row with the icon the service gives for it.
    for (QChar status : QString("MADRCTU?")) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel;
        icon->setPixmap(FileStatusIconService::shared().icon(status).pixmap(16, 16));
        row->addWidget(icon);
        row->addWidget(new ThemedLabel(QString("file with status ") + status));
        borderedLayout->addLayout(row);
    }
    layout->addWidget(bordered);

    auto* link = new HyperlinkTextField("Open the web site");
    link->setUrl("https://example.com");
    layout->addWidget(link);

    auto* progress = new ThinProgressIndicator;
    progress->setFixedHeight(3);
    layout->addWidget(progress);

    auto* split = new QSplitter(Qt::Horizontal);
    auto* text = new ThemedTextView;
    text->setPlainText("Subject line\n\nBody of the commit message.");
    split->addWidget(text);
    auto* fallback = new FallbackView;
    fallback->setTitle(QString("Large diffs are not rendered by default"));
    fallback->setButtonTitle(QString("Load Diff"));
    split->addWidget(fallback);
    layout->addWidget(split);
    // The chart covers theme colours that none of the widgets above happens to paint.
    layout->addWidget(new Swatches);
    root->resize(640, 900);
    return root;
}

} // namespace

TEST(ThemedViews, ScreenshotsInLightAndDarkHaveNoMissingColours)
{
    uiApplication();
    const QString folder = QDir(QString(QT_TESTCASE_BUILDDIR)).filePath("screenshots");
    QDir().mkpath(folder);
    for (const auto& [name, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        // Set before the gallery exists, so the widgets are built with this palette instead of
        // being switched to it.
        QApplication::setPalette(palette);
        LogCapture log;
        std::unique_ptr<QWidget> gallery(buildGallery());
        gallery->show();
        // Lets pending layout and paint events run, so the grab shows the final sizes.
        QApplication::processEvents();
        // A format without alpha makes the pixels opaque, so they can be compared directly with
        // one colour.
        const QImage image = gallery->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(folder + "/themed-views-" + name + ".png"));

        int missing = 0;
        // One pixel in the missing colour is enough to fail, wherever it is; the count tells how
        // large the affected area is.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == ThemeColor::missingColor)
                    ++missing;
        EXPECT_EQ(missing, 0) << name;
        EXPECT_TRUE(log.messages(krel::LogLevel::Error).isEmpty()) << name;

        // The background tells the appearances apart.
        const bool darkBackground = QColor(image.pixel(image.width() - 2, image.height() / 2)).lightness() < 128;
        // The sample is taken 2 pixels from the right edge at half height. Lightness runs from 0
        // to 255, so 128 splits it in the middle; a palette that had no effect would fail for one
        // of the two names.
        EXPECT_EQ(darkBackground, std::string(name) == "dark");
    }
    // The palette belongs to the application, which outlives this test, so the light one is put
    // back for those that follow.
    QApplication::setPalette(lightPalette());
}
