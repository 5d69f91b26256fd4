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

} // namespace
