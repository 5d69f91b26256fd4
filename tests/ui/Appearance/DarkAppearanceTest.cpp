#include "ui/Window/WindowTestSupport.h"

#include "ui/GivenServices.h"
#include "Preferences/PreferencesWindowController.h"
#include "Appearance/Theme.h"
#include "Diff/Text/DiffTextView.h"
#include "Preferences/GeneralPreferencesController.h"
#include "Preferences/IntegrationPreferencesController.h"
#include "Window/WindowActions.h"
#include "ui/Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

using namespace krel;
using namespace krel::test;

namespace {

// The text colour each visible label, field and text view draws in.
QColor textColor(const QWidget* widget)
{
    if (qobject_cast<const QLabel*>(widget))
        return widget->palette().color(widget->foregroundRole());
    return widget->palette().color(QPalette::Text);
}

// "Class objectName (parent)" of every visible text under `root` drawn dark, as on a light window.
QStringList darkTexts(QWidget* root)
{
    QStringList found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        const bool text = (label && !label->text().isEmpty()) || qobject_cast<const QLineEdit*>(widget)
                          || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
        if (text && widget->isVisibleTo(root) && textColor(widget).lightness() < 110)
            found << QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + QStringLiteral(" (")
                         + QString::fromLatin1(widget->parentWidget()->metaObject()->className()) + u')';
    }
    return found;
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the image's most contrasting pixel with `background`.
double contrast(const QImage& drawn, const QColor& background)
{
    double most = 1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            most = std::max(most, contrast(drawn.pixelColor(x, y), background));
    return most;
}

// How far the button's picture stands out: the contrast of its most contrasting pixel with the
// button's face at the picture's corner, which the pictures leave empty.
double pictureContrast(QToolButton* button)
{
    const QImage drawn = button->grab().toImage();
    QRect picture(QPoint(), button->iconSize());
    picture.moveCenter(drawn.rect().center());
    return contrast(drawn.copy(picture), drawn.pixelColor(picture.topLeft()));
}

class DarkAppearanceTest : public WindowTest {
protected:
    void TearDown() override
    {
        AppDelegate::applyAppearance(std::nullopt);
        WindowTest::TearDown();
    }

    // As the user does: Preferences, then Dark in the Appearance pop-up with the keyboard.
    void chooseDarkInPreferences(MainWindow* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QPointer<PreferencesWindowController> preferences = PreferencesWindowController::shared();
        ASSERT_TRUE(waitFor([&] { return preferences && preferences->isVisible(); }));
        auto* appearance = preferences->findChild<QComboBox*>(QStringLiteral("appearancePopUpButton"));
        ASSERT_TRUE(appearance);
        appearance->setFocus();
        while (appearance->currentText() != QLatin1String("Dark"))
            QTest::keyClick(appearance, Qt::Key_Down);
        preferences->close();
    }

    // Krel started with Dark stored and a repository window open; then Preferences, with its key.
    void openPreferencesStartedDark(TestRepo& repo, QPointer<PreferencesWindowController>& preferences)
    {
        giveWindowsPreferences();
        UserDefaults::standard().set(PreferenceKey::theme, std::optional<QString>(QStringLiteral("dark")));
        AppDelegate::applyAppearance(QStringLiteral("dark"));
        repo.commit("first", {{"f.txt", "x\n"}});
        MainWindow* window = open(repo.path())->mainWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        preferences = PreferencesWindowController::shared();
        ASSERT_TRUE(waitFor([&] { return preferences && preferences->isVisible(); }));
    }
};

TEST_F(DarkAppearanceTest, ChoosingDarkWhileAWindowIsOpenTurnsEveryTextOfItsViewsLight)
{
    giveWindowsPreferences();
    giveTabsCommitView();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x\n"}});
    repo.write("f.txt", "x\ny\n");
    KrelWindowController* tab = open(repo.path());
    MainWindow* window = tab->mainWindow();
    window->resize(1100, 760);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    chooseDarkInPreferences(window);
    ASSERT_TRUE(waitFor([&] { return Theme::isDark(window->palette()); }));
    EXPECT_EQ(darkTexts(window).join(u", ").toStdString(), "");
    window->grab().save(screenshotFolder() + "/main-window-switched-dark.png");

    tab->mainWindow()->actions()->action(QStringLiteral("showCommitView"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(darkTexts(window).join(u", ").toStdString(), "");
    window->grab().save(screenshotFolder() + "/commit-view-switched-dark.png");
}

// The diff font's sample in the open preferences follows each appearance chosen beside it: no
// dark line backgrounds under light-theme text, nor light ones under dark-theme text.
TEST_F(DarkAppearanceTest, TheDiffFontSampleFollowsTheAppearanceBothWays)
{
    TestRepo repo;
    QPointer<PreferencesWindowController> preferences;
    ASSERT_NO_FATAL_FAILURE(openPreferencesStartedDark(repo, preferences));
    DiffTextView* sample = preferences->findChild<GeneralPreferencesController*>()->diffTextView();
    auto* appearance = preferences->findChild<QComboBox*>(QStringLiteral("appearancePopUpButton"));
    appearance->setFocus();

    // Chooses the appearance with the keyboard; the share of the sample's pixels far from a
    // background of that appearance then.
    const auto choose = [&](const char* name, Qt::Key key) {
        while (appearance->currentText() != QLatin1String(name))
            QTest::keyClick(appearance, key);
        const bool dark = key == Qt::Key_Down;
        EXPECT_TRUE(waitFor([&] { return Theme::isDark(sample->palette()) == dark; }));
        QCoreApplication::processEvents();
        const QImage drawn = sample->viewport()->grab().toImage();
        int off = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                off += dark ? drawn.pixelColor(x, y).lightness() > 200 : drawn.pixelColor(x, y).lightness() < 80;
        return double(off) / (drawn.width() * drawn.height());
    };
    EXPECT_LT(choose("Light", Qt::Key_Up), 0.05);
    EXPECT_LT(choose("Dark", Qt::Key_Down), 0.05);
    preferences->close();
}

// The launcher's description on the Integration pane keeps its bold words readable in either
// appearance: a dark grey on a light window, the window's text colour on a dark one.
TEST_F(DarkAppearanceTest, TheLaunchersBoldWordsStayReadableInDark)
{
    TestRepo repo;
    QPointer<PreferencesWindowController> preferences;
    ASSERT_NO_FATAL_FAILURE(openPreferencesStartedDark(repo, preferences));
    QWidget* button = preferences->toolbar()->widgetForAction(preferences->toolbar()->actions().at(3));
    QTest::mouseClick(button, Qt::LeftButton);
    auto* pane = qobject_cast<IntegrationPreferencesController*>(preferences->pane(QStringLiteral("integration")));
    ASSERT_EQ(preferences->activePane(), pane);
    ASSERT_TRUE(waitFor([&] { return pane->isProbed(); }));
    auto* description = pane->findChild<QLabel*>(QStringLiteral("krelCliDescriptionLabel"));
    const QString lightText = pane->palette().color(QPalette::WindowText).name();
    EXPECT_TRUE(description->text().contains("color: " + lightText)) << description->text().toStdString();

    AppDelegate::applyAppearance(QStringLiteral("light"));
    ASSERT_TRUE(waitFor([&] { return !Theme::isDark(pane->palette()); }));
    EXPECT_TRUE(description->text().contains("color: #515151")) << description->text().toStdString();
    preferences->close();
}

// In either appearance an enabled toolbar button's picture stands out from its background, and
// more than a disabled one's; the captions are not drawn in the disabled text's colour.
TEST_F(DarkAppearanceTest, ToolbarButtonsLookEnabledInBothAppearances)
{
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x\n"}});
    MainWindow* window = open(repo.path())->mainWindow();
    window->resize(1100, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        AppDelegate::applyAppearance(QString::fromLatin1(theme));
        ASSERT_TRUE(waitFor([&] { return Theme::isDark(window->palette()) == (theme == std::string("dark")); }));
        int buttons = 0;
        for (QToolButton* button : window->toolbar()->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(window) || button->icon().isNull() || !button->isEnabled())
                continue;
            ++buttons;
            const double enabled = pictureContrast(button);
            button->setEnabled(false);
            const double disabled = pictureContrast(button);
            button->setEnabled(true);
            EXPECT_GE(enabled, 3.0) << button->accessibleName().toStdString();
            EXPECT_GT(enabled, disabled * 1.3) << button->accessibleName().toStdString() << " disabled " << disabled;
        }
        EXPECT_GE(buttons, 5);
        const QColor background = window->palette().color(QPalette::Window);
        const double disabledText = contrast(window->palette().color(QPalette::Disabled, QPalette::WindowText), background);
        for (QLabel* caption : window->toolbar()->findChildren<QLabel*>(QStringLiteral("caption")))
            EXPECT_GT(contrast(caption->grab().toImage(), background), disabledText + 0.5) << caption->text().toStdString();
    }
}

} // namespace
