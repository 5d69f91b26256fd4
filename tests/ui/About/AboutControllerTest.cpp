/*
 * Checks what the About window shows and how its legal notice opens and goes away. The version
 * comes from the application object, so the first test sets it before making each window. The
 * second test works the label with the mouse and follows the sheet until the window no longer
 * holds it.
 */
#include "About/AboutController.h"
#include "About/LegalInfoController.h"
#include "Widgets/TextFields/HyperlinkTextField.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "ui/UiApplication.h"

#include <QCalendar>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

TEST(AboutController, ShowsTheVersionTheSiteAndThisGregorianYear)
{
    uiApplication();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.0"));
    AboutController about;
    EXPECT_EQ(about.versionTextField()->text(), "Version 3.0");
    // This window is never shown, so isVisible() would be false regardless; isHidden() tells
    // whether the field itself was hidden.
    EXPECT_FALSE(about.versionTextField()->isHidden());
    EXPECT_TRUE(about.websiteTextField()->text().contains("https://krel.vastrimond.com"));
    const int year = QDate::currentDate().year(QCalendar(QCalendar::System::Gregorian));
    EXPECT_TRUE(about.copyrightLabel()->text().contains(QString::number(year)));

    // Without a version the field is hidden instead of reading "Version" with nothing after it.
    QCoreApplication::setApplicationVersion(QString());
    AboutController unversioned;
    EXPECT_TRUE(unversioned.versionTextField()->isHidden());
}

TEST(AboutController, TheLegalLabelOpensTheNoticeAsASheetThatCloseReleases)
{
    uiApplication();
    AboutController about;
    about.show();
    ReferenceTextField* label = about.legalReferenceLabel();
    // Aims at the text's own rectangle, as the label can be larger than its text.
    const QPoint onText = label->textRect().center();
    QTest::mouseMove(label, onText);
    EXPECT_TRUE(label->isHovered());
    QTest::mouseClick(label, Qt::LeftButton, {}, onText);
    LegalInfoController* legal = about.legalInfoController();
    ASSERT_TRUE(legal);
    EXPECT_TRUE(legal->isVisible());
    EXPECT_EQ(legal->windowModality(), Qt::WindowModal);
    EXPECT_EQ(legal->parentWidget(), &about);
    EXPECT_TRUE(legal->legalInfoTextView()->toPlainText().startsWith("Krel\n"));
    EXPECT_EQ(legal->legalInfoTextView()->toPlainText(), LegalInfoController::legalText());

    legal->reject();
    // The release may come only once events are processed, so it is waited for.
    ASSERT_TRUE(waitFor([&] { return !about.legalInfoController(); }));
}
