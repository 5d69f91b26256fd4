/*
 * Checks the sheet that rescans the source folders and the alert shown for a folder that is not a
 * git repository. The tests show a controller on a real window, click its buttons and compare
 * labels, results and the shared list. The rescan finishes after the click has returned, so its
 * outcome is read once sheetEnded has arrived.
 */
#include "RepositoryManagerTestSupport.h"
#include "ui/AccessibleNames.h"

#include "RepositoryManager/OpenRepositoryAlertController.h"
#include "RepositoryManager/RescanRepositoriesSheetController.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

using namespace krel;
using namespace krel::test;

namespace {

class RescanSheetTest : public RepositoryManagerTest {};

TEST_F(RescanSheetTest, AsksForBothFoldersAndScansWhileOpen)
{
    // folder() returns a path without a trailing slash; the source folders are set with one, and
    // the sheet's text is expected to show it.
    const QString a = folder("a") + "/";
    const QString b = folder("b") + "/";
    const QString kept = makeRepository("a/kept");
    const QString removed = makeRepository("b/removed");
    list().setSourceDirs({a, b});
    list().addRepositories({kept}, false);
    // The alias and the removal are the two marks a rescan from scratch wipes out, so they tell
    // later whether one took place.
    list().setAlias("Kept", kept);
    list().removeRepositories({removed});
    KrelWindowController* tab = manager().openNewWindow();

    auto* cancelled = new RescanRepositoriesSheetController(list());
    cancelled->showSheet(tab);
    EXPECT_EQ(cancelled->informativeLabel->text(), "Do you want to rescan repositories in '" + a + "', '" + b + "'?");
    EXPECT_EQ(cancelled->submitButton->text(), "Rescan");
    // Ticked before cancelling, to show that the tick alone changes nothing: the alias stays and
    // the removed repository stays out.
    cancelled->resetDeletedCheckbox()->setChecked(true);
    cancelled->cancelButton->click();
    EXPECT_EQ(cancelled->result.kind(), KrelSheetResult::Kind::cancel);
    EXPECT_EQ(list().repository(kept)->alias, QString("Kept"));
    EXPECT_FALSE(list().repository(removed));

    auto* sheet = new RescanRepositoriesSheetController(list());
    bool ended = false;
    // Connected before the sheet is shown, so its end can't be missed.
    QObject::connect(sheet, &KrelSheetController::sheetEnded, tab, [&] { ended = true; });
    sheet->showSheet(tab);
    EXPECT_EQ(unnamedControls(sheet).join(u", ").toStdString(), "");
    sheet->resetDeletedCheckbox()->setChecked(true);
    sheet->submitButton->click();
    // Read straight after the click, without a wait: the sheet must still be open, showing its
    // progress text with its controls off, while the scan runs.
    EXPECT_EQ(sheet->informativeLabel->text(), "Scanning repositories in '" + a + "', '" + b + "'…");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    EXPECT_FALSE(sheet->resetDeletedCheckbox()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return ended; }));
    // From scratch: the alias is gone and the removed repository is back.
    EXPECT_EQ(list().repository(kept), (RepositoryEntry{kept, std::nullopt, std::nullopt}));
    EXPECT_TRUE(list().repository(removed));
    EXPECT_TRUE(list().ignore().isEmpty());
}

TEST_F(RescanSheetTest, NoSourceFolders)
{
    KrelWindowController* tab = manager().openNewWindow();
    auto* sheet = new RescanRepositoriesSheetController(list());
    sheet->showSheet(tab);
    // Nothing to rescan: the sheet says where a folder is added, and Rescan is off.
    EXPECT_EQ(sheet->informativeLabel->text(), "There is no source folder to rescan. Add one in Preferences › General.");
    EXPECT_FALSE(sheet->submitButton->isEnabled());
    sheet->cancelButton->click();
}

TEST_F(RescanSheetTest, OpenRepositoryAlertAnswers)
{
    KrelWindowController* tab = manager().openNewWindow();
    const QString plain = folder("plain");
    for (bool initialise : {false, true}) {
        auto* alert = new OpenRepositoryAlertController(plain);
        KrelSheetResult::Kind outcome = KrelSheetResult::Kind::success;
        QObject::connect(alert, &KrelSheetController::sheetEnded, tab,
                         [&](KrelSheetController* ended) { outcome = ended->result.kind(); });
        alert->showSheet(tab);
        EXPECT_EQ(alert->informativeLabel->text(), "The '" + plain + "' directory is not a git repository");
        (initialise ? alert->submitButton : alert->cancelButton)->click();
        // No wait here: sheetEnded has to arrive during the click itself, for either answer.
        EXPECT_EQ(outcome, initialise ? KrelSheetResult::Kind::success : KrelSheetResult::Kind::cancel);
    }
    // Even the accepting answer leaves the folder as it was; the alert reports the choice and does
    // not create a repository.
    EXPECT_FALSE(QFileInfo::exists(plain + "/.git"));
}

} // namespace
