/*
 * Tests the bar that tells the user the revision list is filtered or in reflog mode and offers a
 * link to leave that mode. Most tests open a repository in a tab, change its settings or document,
 * wait for the refresh, and then read the bar's height and texts. A height constraint of 0 means
 * hidden. The bar follows the refreshed data, so checks of its texts have to come after
 * waitForRefresh.
 */
#include "Appearance/Theme.h"
#include "Git/Refs/RepositoryReferences.h"
#include "Git/Repository/GitModule.h"
#include "Git/Repository/RepositorySettings.h"
#include "RevisionList/RevisionListStatusBar.h"
#include "Widgets/Labels/TruncatingLabel.h"
#include "Widgets/TextFields/ReferenceTextField.h"
#include "ui/Screenshots.h"
#include "ui/AccessibleActions.h"
#include "ui/RepositoryTab/TabTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace krel::test {
namespace {

// Holds one repository and the bar of the tab opened on it. The bar is null until openRepository
// succeeds, so tests assert the returned controller before they use the bar or its text helpers.
class RevisionListStatusBarTest : public TabTest {
protected:
    // Runs once before the suite's first fixture is built, because Qt widgets need an existing
    // application object.
    static void SetUpTestSuite() { windowTestApplication(); }

    // Leaves one commit that main, feature and v1.0 all point to, which gives the tests both a
    // branch and a tag to filter by.
    RepositoryController* openRepository()
    {
        repo.commitFile("a.txt", "one\n", "first");
        repo.tag("v1.0");
        repo.branch("feature");
        RepositoryController* controller = openTab(repo);
        if (controller)
            bar = controller->revisionListStatusBar();
        return controller;
    }

    // Sets the filter list as the sidebar would, then waits for the refresh it triggers.
    static bool filterTo(RepositoryController* controller, const QStringList& references)
    {
        // This changes the settings held by the module. Tests that compare the settings file call
        // RepositorySettings::save themselves afterwards.
        controller->document()->gitModule()->settings().modify(
            [&](RepositorySettings::Values& values) { values.filterReferences = references; });
        controller->refreshAll();
        return waitForRefresh(controller);
    }

    // Reads the filter from the file on disk, not from the settings in memory. An unreadable file
    // yields a marker entry, so it cannot pass for an empty filter.
    QStringList savedFilter() const
    {
        QFile file(QString::fromStdString(repo.gitDir()) + "/krel-settings");
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<unreadable>")};
        QStringList result;
        for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object()["filterReferences"].toArray())
            result << entry.toString();
        return result;
    }

    QString header() const { return bar->headerLabel()->text(); }
    QString link() const { return bar->cancelReferenceTextField()->text(); }
    QString status() const { return bar->statusLabel()->fullText(); }

    TestRepo repo;
    RevisionListStatusBar* bar = nullptr; // the opened tab's
};

// Prefixes are stripped one after another: "refs/heads/refs/tags/odd" first becomes
// "refs/tags/odd" and then "odd". Names under other namespaces, such as refs/notes, stay whole,
// and a remote's trailing slash is kept.
TEST(RevisionListStatusText, StripsKnownPrefixesAndQuotes)
{
    const struct {
        QStringList references;
        QString text;
    } cases[] = {
        {{}, ""},
        {{"refs/tags/v1.0"}, "'v1.0'"},
        {{"refs/heads/main", "refs/remotes/origin/"}, "'main', 'origin/'"},
        {{"HEAD", "refs/notes/commits"}, "'HEAD', 'refs/notes/commits'"},
        {{"refs/heads/refs/tags/odd"}, "'odd'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RevisionListStatusBar::statusText(c.references), c.text) << c.references.join(' ').toStdString();
}

TEST_F(RevisionListStatusBarTest, HiddenUntilTheFilterIsOn)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    // A refresh without a filter must leave the bar hidden, so the later height is known to come
    // from the filter.
    controller->refreshAll();
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(bar->heightConstraint(), 0);

    ASSERT_TRUE(filterTo(controller, {"refs/tags/v1.0"}));
    EXPECT_EQ(bar->heightConstraint(), RevisionListStatusBar::totalHeight);
    EXPECT_EQ(bar->height(), 24);
    EXPECT_EQ(header(), "Filtered by:");
    EXPECT_EQ(link(), "Clear filter");
    EXPECT_EQ(status(), "'v1.0'");
}

// With both modes on, the bar shows only reflog mode, with an empty status. Leaving that mode must
// bring the filter's texts back, since the filter stays in the settings throughout.
TEST_F(RevisionListStatusBarTest, ReflogModeWinsOverTheFilterAndItsLinkKeepsTheFilter)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    // Set before filterTo so that its single refresh picks up both modes.
    controller->document()->showReflogInRevisionList = true;
    ASSERT_TRUE(filterTo(controller, {"refs/heads/feature"}));
    EXPECT_EQ(header(), "Reflog mode enabled");
    EXPECT_EQ(link(), "Exit");
    EXPECT_EQ(status(), "");
    EXPECT_EQ(bar->heightConstraint(), 24);

    QTest::mouseClick(bar->cancelReferenceTextField(), Qt::LeftButton);
    // The click clears the flag at once, but the bar's texts change only with the refresh it
    // starts, hence the wait before they are read.
    EXPECT_FALSE(controller->document()->showReflogInRevisionList);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(header(), "Filtered by:");
    EXPECT_EQ(status(), "'feature'");
    EXPECT_EQ(controller->document()->gitModule()->settings().values().filterReferences, QStringList{"refs/heads/feature"});
}

TEST_F(RevisionListStatusBarTest, ClearFilterLinkEmptiesTheSavedFilterAndHidesTheBar)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    // Gives the "refs/remotes/origin/" entry of the filter a branch to match.
    repo.git({"update-ref", "refs/remotes/origin/main", "HEAD"});
    ASSERT_TRUE(filterTo(controller, {"refs/heads/feature", "refs/remotes/origin/"}));
    // Puts the filter on disk first; otherwise the later check for an empty saved filter could
    // pass without the link having saved anything.
    RepositorySettings::save(*controller->document()->gitModule());
    ASSERT_EQ(savedFilter(), (QStringList{"refs/heads/feature", "refs/remotes/origin/"}));
    EXPECT_EQ(status(), "'feature', 'origin/'");

    QTest::mouseClick(bar->cancelReferenceTextField(), Qt::LeftButton);
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(savedFilter(), QStringList{});
    EXPECT_FALSE(controller->document()->repositoryData()->references->isFilterEnabled());
    EXPECT_EQ(bar->heightConstraint(), 0);
    // Hidden, the bar keeps the texts of the mode it left.
    EXPECT_EQ(header(), "Filtered by:");
    EXPECT_EQ(link(), "Clear filter");
    EXPECT_EQ(status(), "'feature', 'origin/'");

    // With neither mode on, the link does nothing.
    QTest::mouseClick(bar->cancelReferenceTextField(), Qt::LeftButton);
    // The check directly follows the click without waiting for a refresh: having no active job
    // shows that none was started.
    EXPECT_FALSE(controller->document()->refreshRepositoryCommand()->activeRefreshJob());
}

// The link is a text field, so its role and name must be presented as a button's. Pressing it
// through the accessibility interface has to reach the same result as a mouse click: an empty
// saved filter and a hidden bar.
TEST_F(RevisionListStatusBarTest, AssistiveToolsSeeClearFilterAsAButtonAndPressIt)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(filterTo(controller, {"refs/heads/feature"}));
    RepositorySettings::save(*controller->document()->gitModule());
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(bar->cancelReferenceTextField());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->role(), QAccessible::Button);
    EXPECT_EQ(link->text(QAccessible::Name), "Clear filter");

    ASSERT_TRUE(doAccessibleAction(bar->cancelReferenceTextField()));
    ASSERT_TRUE(waitForRefresh(controller));
    EXPECT_EQ(savedFilter(), QStringList{});
    EXPECT_EQ(bar->heightConstraint(), 0);
}

TEST_F(RevisionListStatusBarTest, AnotherTabsDeliveriesChangeNothing)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    TestRepo otherRepo;
    otherRepo.commitFile("b.txt", "two\n", "other");
    // Uses openTab directly, because openRepository would work on the fixture's own repository and
    // point bar at the newly opened tab. This way bar still belongs to the first tab.
    RepositoryController* other = openTab(otherRepo);
    ASSERT_TRUE(other && other != controller);

    // The wait is on the other tab's controller, so its data has been delivered by the time both
    // bars are compared.
    ASSERT_TRUE(filterTo(other, {"refs/heads/main"}));
    EXPECT_EQ(bar->heightConstraint(), 0);
    EXPECT_EQ(other->revisionListStatusBar()->heightConstraint(), RevisionListStatusBar::totalHeight);
}

TEST_F(RevisionListStatusBarTest, ScreenshotsInLightAndDark)
{
    RepositoryController* controller = openRepository();
    ASSERT_TRUE(controller);
    ASSERT_TRUE(filterTo(controller, {"refs/heads/feature", "refs/tags/v1.0"}));
    const QString folder = screenshotFolder();
    for (const auto& [name, palette] : {std::pair{"light", lightPalette()}, std::pair{"dark", darkPalette()}}) {
        // The palette belongs to the whole application, so it is set before each bar is created
        // and put back to light after the loop.
        QApplication::setPalette(palette);
        RevisionListStatusBar shown;
        // A refresh that finds nothing new delivers nothing: hand the bar the loaded data.
        shown.repositoryDataUpdated(controller->document()->repositoryData());
        shown.resize(520, shown.height());
        shown.show();
        // Lets pending layout and paint events run before the bar is grabbed.
        QApplication::processEvents();
        const QImage image = shown.grab().toImage();
        ASSERT_EQ(image.height(), 24);
        ASSERT_TRUE(image.save(folder + "/revision-list-status-bar-" + name + ".png"));
    }
    QApplication::setPalette(lightPalette());
}

} // namespace
} // namespace krel::test
