/*
 * Checks how the diff font is read from and written to user defaults. A table of stored names and
 * sizes is read through DiffFont::of, then a font stored with DiffFont::set is read again from the
 * same file.
 */
#include "UiApplication.h"
#include "platform/Gui/DiffFont.h"
#include "platform/UserDefaults.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace PreferenceKey = krel::PreferenceKey;
using krel::DiffFont;
using krel::UserDefaults;

TEST(DiffFont, FallsBackToTheFixedFontAtEleven)
{
    krel::test::uiApplication();
    QTemporaryDir dir;
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();

    // A null name stores the installed family. An unknown family loses the stored size as well (14
    // gives 11), while a size of 0 gives 11 and keeps the family.
    const struct {
        const char* name;
        double size;
        QString family;
        double expectedSize;
    } cases[] = {
        {"No Such Font Family", 14, fixedFamily, 11},
        {nullptr, 0, installed, 11},
        {nullptr, 15.5, installed, 15.5},
    };
    int n = 0;
    for (const auto& c : cases) {
        UserDefaults defaults(dir.filePath(QString("case%1.conf").arg(n++)));
        defaults.set(PreferenceKey::diffFontName, c.name ? QString(c.name) : installed);
        defaults.set(PreferenceKey::diffFontSize, c.size);
        const QFont font = DiffFont::of(defaults);
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.pointSizeF(), c.expectedSize);
    }

    UserDefaults defaults(dir.filePath("set.conf"));
    QFont chosen(installed);
    chosen.setPointSizeF(13);
    DiffFont::set(defaults, chosen);
    EXPECT_EQ(defaults.value(PreferenceKey::diffFontName), installed);
    EXPECT_EQ(defaults.value(PreferenceKey::diffFontSize), 13);
    // A second UserDefaults on the same path must see the 13 while the first is still alive.
    EXPECT_EQ(DiffFont::of(UserDefaults(dir.filePath("set.conf"))).pointSizeF(), 13);
}
