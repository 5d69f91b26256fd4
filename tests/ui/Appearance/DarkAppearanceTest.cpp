#include "ui/Window/WindowTestSupport.h"

#include "CommitView/CommitViewInstaller.h"
#include "Preferences/PreferencesFeature.h"
#include "Preferences/PreferencesWindowController.h"
#include "Appearance/Theme.h"
#include "Diff/Text/DiffTextView.h"
#include "Preferences/GeneralPreferencesController.h"
#include "Window/WindowActions.h"
#include "ui/Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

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
    void chooseDarkInPreferences(MainWindow* window, bool close = true)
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
        if (close)
            preferences->close();
    }
};

TEST_F(DarkAppearanceTest, ChoosingDarkWhileAWindowIsOpenTurnsEveryTextOfItsViewsLight)
{
    installPreferences();
    installCommitView();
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

// The diff font's sample in the open preferences follows the appearance chosen beside it: its
// removed and added lines lose their light backgrounds, so the light code text stays readable.
TEST_F(DarkAppearanceTest, TheDiffFontSampleTurnsDarkWithTheWindowItIsIn)
{
    installPreferences();
    TestRepo repo;
    repo.commit("first", {{"f.txt", "x\n"}});
    MainWindow* window = open(repo.path())->mainWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    chooseDarkInPreferences(window, false);
    QPointer<PreferencesWindowController> preferences = PreferencesWindowController::shared();
    ASSERT_TRUE(preferences);
    DiffTextView* sample = preferences->findChild<GeneralPreferencesController*>()->diffTextView();
    ASSERT_TRUE(waitFor([&] { return Theme::isDark(sample->palette()); }));
    QCoreApplication::processEvents();
    const QImage drawn = sample->viewport()->grab().toImage();
    int light = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            light += drawn.pixelColor(x, y).lightness() > 200;
    EXPECT_LT(light, drawn.width() * drawn.height() / 20) << "light pixels: " << light;
    preferences->close();
}

} // namespace
