// A link in a sheet, reached with Tab: one stop, and Return or Space there opens the link
// instead of submitting the sheet.

#include "AI/OpenAiLoginController.h"
#include "Accounts/Login/GitHubLoginController.h"
#include "ui/Accounts/OpenedUrls.h"
#include "ui/RepositorySettings/RepositorySettingsTestSupport.h"
#include "ui/TabWalk.h"
#include "Widgets/TextFields/HyperlinkTextField.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace krel::test {
namespace {

using LinkLabelKeysTest = RepositorySettingsSheetFixture;

// Runs the same steps on each sheet in turn: open it, walk to its link with Tab, press Return and
// Space there, leave and come back with Tab and Shift+Tab, then cancel the sheet. The table holds
// functions rather than widgets, so a sheet is made only when its turn comes.
TEST_F(LinkLabelKeysTest, TabStopsOnceOnALinkWhereReturnAndSpaceOpenIt)
{
    struct Case {
        const char* sheet;
        std::function<KrelSheetController*()> open;
        std::function<QLabel*(KrelSheetController*)> link;
        QString url;
    };
    const Case cases[] = {
        {"repository settings: avatar", [&] { return open(); },
         [](KrelSheetController* sheet) { return sheet->findChild<HyperlinkTextField*>(); },
         "https://github.com/settings/profile"},
        {"GitHub sign-in: token hint",
         [&] {
             auto* sheet = new GitHubLoginController(nullptr);
             sheet->showSheet(host.get());
             // The entry is looked up by the data stored with it, so its position in the pop-up
             // does not matter.
             sheet->authenticationTypePopUpButton->setCurrentIndex(sheet->authenticationTypePopUpButton->findData(1));
             return sheet;
         },
         [](KrelSheetController* sheet) { return static_cast<GitHubLoginController*>(sheet)->hintHyperlinkLabel.data(); },
         "https://github.com/settings/tokens"},
        {"OpenAI sign-in: key hint", [&] { return OpenAiLoginController::show(host.get()); },
         [](KrelSheetController* sheet) { return static_cast<OpenAiLoginController*>(sheet)->hintHyperlinkLabel.data(); },
         "https://platform.openai.com/api-keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        // Made anew for each sheet: the counts below, 2 and then 3, hold only if recording starts
        // from nothing.
        OpenedUrls opened;
        QPointer<KrelSheetController> sheet = c.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QLabel* link = c.link(sheet);
        ASSERT_TRUE(link && link->isVisible());
        // Puts the focus on the link too; the keys that follow depend on it.
        ASSERT_EQ(tabTo<QLabel>(), link);

        QTest::keyClick(link, Qt::Key_Return);
        QTest::keyClick(link, Qt::Key_Space);
        // An assertion, because the next lines index both entries.
        ASSERT_EQ(opened.urls.size(), 2);
        EXPECT_TRUE(opened.urls[0].toString().startsWith(c.url)) << opened.urls[0].toString().toStdString();
        EXPECT_EQ(opened.urls[1], opened.urls[0]);
        EXPECT_TRUE(sheet->isVisible()) << "Return went on to Submit";

        // One stop each way: the next Tab leaves the label, Shift+Tab comes back to its link.
        QTest::keyClick(link, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), link);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), link);
        QTest::keyClick(link, Qt::Key_Return);
        // The third opening shows that Shift+Tab restored the link inside the label, not just the
        // label's focus.
        EXPECT_EQ(opened.urls.size(), 3);
        QTest::keyClick(link, Qt::Key_Backtab);
        EXPECT_NE(QApplication::focusWidget(), link);

        sheet->cancelSheet();
        // The QPointer turns null once the sheet is deleted, so the next case starts without it.
        ASSERT_TRUE(waitFor([&] { return !sheet; }));
    }
}

} // namespace
} // namespace krel::test
