/*
 * Resolves the shared theme's colours, line formats and images under a light and a dark palette
 * and checks what comes out. Tables of member pointers let the loops reach the theme's fields by
 * name, so a failure message names the field. Colours take the palette as an argument, whereas
 * icons are drawn with the application's palette, which the label image test therefore switches.
 * Each test calls uiApplication() first, since Qt's pixmaps and palette need an application
 * object.
 */
#include "Appearance/Theme.h"
#include "platform/Consts.h"
#include "support/LogCapture.h"
#include "ui/Palettes.h"
#include "ui/ThemeFields.h"
#include "ui/UiApplication.h"

#include <QDirIterator>
#include <QPainter>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(Theme, SharedSetIsOneObject)
{
    uiApplication();
    EXPECT_EQ(&Theme::shared(), &Theme::shared());
    EXPECT_EQ(Theme::shared().type, Theme::AppearanceType::Light);
}

TEST(Theme, EveryColourResolvesInBothAppearances)
{
    uiApplication();
    // Capturing starts before the first lookup, so the final check covers the errors logged by
    // both loops.
    krel::test::LogCapture log;
    for (const QPalette& palette : {lightPalette(), darkPalette()})
        for (const auto& [name, field] : themeColors) {
            const QColor c = (Theme::shared().*field).color(palette);
            EXPECT_TRUE(c.isValid()) << name;
            // An unknown name resolves to missingColor instead of failing, so this comparison is
            // what catches a misspelt one.
            EXPECT_NE(c, ThemeColor::missingColor) << name;
        }
    // These colours are looked up by string, while the loop above goes through fields of the theme
    // only.
    for (const QStringList& names : {krel::Consts::referenceLabelBorderColorNames(),
                                     krel::Consts::referenceLabelBackgroundColorNames(),
                                     QStringList{"HeaderBackgroundColor", "ControlBorderColor", "SearchMatchBackground"}})
        for (const QString& name : names)
            EXPECT_NE(ThemeColor::named(name).color(darkPalette()), ThemeColor::missingColor) << name.toStdString();
    EXPECT_TRUE(log.messages(krel::LogLevel::Error).isEmpty());
}

TEST(Theme, NamedAndSystemColoursFollowTheAppearanceFixedOnesDoNot)
{
    uiApplication();
    const Theme& theme = Theme::shared();
    EXPECT_NE(theme.diffAddedColor.color(lightPalette()), theme.diffAddedColor.color(darkPalette()));
    EXPECT_NE(theme.labelColor.color(lightPalette()), theme.labelColor.color(darkPalette()));
    EXPECT_EQ(theme.sidebarTextColor.color(lightPalette()), QColor(66, 69, 69));
    EXPECT_EQ(theme.sidebarTextColor.color(darkPalette()), QColor(66, 69, 69));
    // The fourth number is the alpha: 48 of 255 leaves the selection mostly transparent.
    EXPECT_EQ(theme.codeSelectionBackgroundColor.color(), QColor(34, 131, 246, 48));
    EXPECT_TRUE(Theme::isDark(darkPalette()));
    EXPECT_FALSE(Theme::isDark(lightPalette()));
}

TEST(Theme, LineAttributesAndImages)
{
    uiApplication();
    const Theme& theme = Theme::shared();
    for (const auto& [name, field] : themeLineAttributes) {
        const QTextCharFormat format = (theme.*field).format(lightPalette());
        // The service line sets a text colour and no background; every other entry must do the
        // reverse.
        const bool service = std::string(name) == "diffServiceLine";
        EXPECT_EQ(format.hasProperty(QTextFormat::ForegroundBrush), service) << name;
        EXPECT_EQ(format.hasProperty(QTextFormat::BackgroundBrush), !service) << name;
    }
    EXPECT_EQ(theme.resourceStatusTypeChange, theme.resourceStatusEdit);
    for (const auto& [name, field] : themeImages)
        EXPECT_FALSE(Theme::image(theme.*field).isNull()) << name;
    QDirIterator images(":/Images");
    int count = 0;
    // A QIcon made from an unreadable file is not null itself, so a pixmap is requested to force
    // the decoding.
    for (; images.hasNext(); ++count)
        EXPECT_FALSE(QIcon(images.next()).pixmap(16, 16).isNull());
    // An empty or absent resource folder would skip the loop and pass without checking a picture.
    EXPECT_GT(count, 0);
}

TEST(Theme, LabelImagesHaveALightAndADarkPicture)
{
    uiApplication();
    const QPalette saved = QApplication::palette();
    // QIcon::paint takes no palette, so the application's is set before drawing. The fill is
    // needed because a new QImage holds uninitialised pixels.
    const auto drawn = [](const QIcon& icon, const QPalette& palette) {
        QApplication::setPalette(palette);
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
        return image;
    };
    for (const char* name : {"ActiveBranchLabelIcon", "WorktreeIcon", "BisectGoodIcon", "BisectBadIcon"}) {
        const QIcon icon = Theme::image(QString::fromLatin1(name));
        ASSERT_FALSE(icon.isNull()) << name;
        const QImage light = drawn(icon, lightPalette());
        const QImage dark = drawn(icon, darkPalette());
        EXPECT_NE(light, dark) << name;
        // Same size and format as the drawn image, so only the pixels can make the two differ.
        QImage blank(light.size(), light.format());
        blank.fill(Qt::transparent);
        EXPECT_NE(light, blank) << name;
    }
    QApplication::setPalette(saved);
}

TEST(Theme, MissingNamedColourIsConspicuousAndReportedOnce)
{
    uiApplication();
    krel::test::LogCapture log;
    const ThemeColor missing = ThemeColor::named("NoSuchColour");
    EXPECT_EQ(missing.color(lightPalette()), ThemeColor::missingColor);
    EXPECT_EQ(missing.color(darkPalette()), ThemeColor::missingColor);
    // Two lookups must leave one message. Comparing the whole list also fails on any other error
    // logged meanwhile.
    EXPECT_EQ(log.messages(krel::LogLevel::Error), QStringList{"Missing named colour 'NoSuchColour'"});
}
