/*
 * Exercises the widgets that let a user pick a reference, a list entry or a folder, along with the
 * reading of paths from a drop. Expected reference names come from git itself, run in a test
 * repository, so the dropdown is compared with an independent answer. Item lists and menus are
 * rebuilt by explicit calls such as reloadItems(), updateHeight() and menuNeedsUpdate(), which the
 * tests make after they change the inputs. Some tests end by saving screenshots of the widget in
 * both palettes.
 */
#include "Appearance/Theme.h"
#include "Widgets/DragAndDrop/DraggedFilePaths.h"
#include "Widgets/Menus/DropdownPopoverController.h"
#include "Widgets/Menus/PathPopUpButton.h"
#include "Widgets/Menus/ReferenceDropdownButton.h"
#include "Widgets/Views/InputEventHandlerTableView.h"
#include "ui/Screenshots.h"
#include "ui/UiApplication.h"
#include "ui/Widgets/ControlsRepository.h"
#include "ui/Widgets/PanelDriver.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStyle>

using namespace krel;

using namespace krel::test;

namespace {

// QIcon has no equality operator, so the icons are compared by the pixels they draw at 16 by 16.
bool sameIcon(const QIcon& a, const QIcon& b)
{
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

} // namespace

TEST(Pickers, ReferenceDropdownListsWhatForEachRefNamesUnderThePrefixes)
{
    uiApplication();
    ControlsRepository f;
    const QStringList expected = [&] {
        QStringList names;
        for (const auto& line :
            f.repo.lines({ "for-each-ref", "--format=%(refname:short)", "refs/heads/", "refs/tags/v*" }))
            names.append(q(line));
        // Both lists are sorted before they are compared, so this test says nothing about the
        // order in which the dropdown shows its names.
        names.sort();
        return names;
    }();
    // The filter holds plain prefixes parted by blanks, where git needs the pattern v*. The second
    // filter has a doubled and a trailing blank: if these produced an empty prefix, it would match
    // each reference and the list would grow beyond the expected one.
    for (const QString& filter : { QString("refs/heads/ refs/tags/v"), QString("refs/heads/  refs/tags/v ") }) {
        ReferenceDropdownButton button;
        button.references = f.references();
        button.filter = filter;
        button.reloadItems();
        QStringList shown;
        for (int i = 0; i < button.referencesPopUpButton()->count(); ++i) {
            const QString name = button.referencesPopUpButton()->itemText(i);
            shown.append(name);
            const QString kind = name == "v1.0" ? Theme::shared().resourceTag : Theme::shared().resourceBranch;
            EXPECT_TRUE(sameIcon(button.referencesPopUpButton()->itemIcon(i), Theme::image(kind)))
                << name.toStdString();
        }
        shown.sort();
        EXPECT_EQ(shown, expected);
    }
}

TEST(Pickers, ReferenceDropdownIconsForRemotesAndOtherNamespaces)
{
    uiApplication();
    ControlsRepository f;
    ReferenceDropdownButton button;
    button.references = f.references();
    // Appended last so that it can be found below as the final item, at count() - 1. It lies
    // outside heads, tags and remotes, and such a reference gets no icon.
    button.references.append(std::make_shared<const Reference>(shaOf('a'), "refs/notes/commits", "commits"));
    button.reloadItems();
    auto* popUp = button.referencesPopUpButton();
    const int remote = popUp->findText("origin/feature/x");
    // findText() gives -1 for a name that is not there, and the checks below need a real index.
    ASSERT_GE(remote, 0);
    // "origin" is not among the remotes given: the generic remote image.
    EXPECT_TRUE(sameIcon(popUp->itemIcon(remote), Theme::image(Theme::shared().resourceRemoteServer)));
    const int notes = popUp->count() - 1;
    EXPECT_TRUE(popUp->itemIcon(notes).isNull());
    popUp->setCurrentIndex(remote);
    EXPECT_EQ(button.selectedReference()->fullReference(), "refs/remotes/origin/feature/x");
    button.resize(220, 26);
    EXPECT_TRUE(saveScreenshotsInBothPalettes(button, "reference-dropdown"));
}

TEST(Pickers, DropPopoverSizesByRowsAndTitles)
{
    uiApplication();
    DropdownPopoverController popover;
    const int row = popover.tableView()->verticalHeader()->defaultSectionSize();
    struct Case {
        int count;
        int titleLength;
        int height;
        int width;
    };
    // Twelve items get the height of five rows, row * 5 + 7, while two and three items get their
    // own row count plus the same 7. Widths run from 200 for a title of 26 characters over 280 for
    // 40 to 500 for 100.
    for (const Case& c :
        { Case { 2, 26, row * 2 + 7, 200 }, Case { 12, 40, row * 5 + 7, 280 }, Case { 3, 100, row * 3 + 7, 500 } }) {
        popover.items.clear();
        // Just the first item has the long title; the others have three characters, so the width
        // must follow the longest title and not the last one.
        for (int i = 0; i < c.count; ++i)
            popover.items.append({ QString(i == 0 ? c.titleLength : 3, QChar('m')), i });
        popover.updateHeight();
        EXPECT_EQ(popover.tableView()->height(), c.height) << c.count;
        EXPECT_EQ(popover.tableView()->width(), c.width) << c.titleLength;
    }
    std::optional<QVariant> chosen;
    QObject::connect(&popover, &DropdownPopoverController::itemSelected,
        [&](const DropdownPopoverController::Item& item) { chosen = item.object; });
    popover.items = { { "Merge", 1 }, { "Rebase", 2 } };
    popover.updateHeight();
    popover.show();
    auto* table = popover.tableView();
    // visualRect() is in viewport coordinates, so the click has to go to the viewport and not to
    // the table. Row 1 is "Rebase", whose object is 2.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 0)).center());
    EXPECT_EQ(chosen, QVariant(2));
    EXPECT_TRUE(saveScreenshotsInBothPalettes(popover, "drop-popover"));
}

TEST(Pickers, PathPopUpShowsHomeOnceAndCancelChangesNothing)
{
    uiApplication();
    TempDir other;
    PathPopUpButton button;
    EXPECT_EQ(button.selectedPath(), QString());
    EXPECT_EQ(button.text(), "Choose…");
    button.setSelectedPath(QDir::homePath());
    // The home folder is the selection and also a recent path, and the menu is then updated twice.
    // A single home item afterwards shows that duplicates are dropped and that an update does not
    // add to the old items.
    button.recentPaths = { QDir::homePath(), QString::fromStdString(other.path()) };
    button.menuNeedsUpdate();
    button.menuNeedsUpdate(); // reopening
    int homeItems = 0;
    for (QAction* action : button.menu()->actions())
        homeItems += action->data().toString() == QDir::homePath();
    EXPECT_EQ(homeItems, 1);
    EXPECT_EQ(button.selectedPath(), QDir::homePath());
    EXPECT_TRUE(sameIcon(button.icon(), button.style()->standardIcon(QStyle::SP_DirHomeIcon)));

    int chosen = 0;
    QObject::connect(&button, &PathPopUpButton::pathChosen, [&] { ++chosen; });
    // These are pointers, so the comparison after the cancelled panel also fails if the menu was
    // rebuilt with new actions of the same text.
    const QList<QAction*> before = button.menu()->actions();
    // The panel is modal and holds up chooseCustomPath() until it closes. withPanel() therefore
    // queues the closing step on a timer before it makes the call.
    withPanel([&] { button.chooseCustomPath(); }, [](QFileDialog* panel) { panel->close(); });
    EXPECT_EQ(button.menu()->actions(), before);
    EXPECT_EQ(button.selectedPath(), QDir::homePath());
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(button.openPanel());

    // A confirmed folder goes to the top and becomes the selection.
    withPanel([&] { button.chooseCustomPath(); },
        [&](QFileDialog* panel) {
            // The panel starts in the selected folder, which is still home after the cancel. Both
            // sides go through QDir so that they are written alike.
            EXPECT_EQ(panel->directory().absolutePath(), QDir(QDir::homePath()).absolutePath());
            panel->setDirectory(QString::fromStdString(other.path()));
            acceptPanel(panel);
        });
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(button.menu()->actions().first()->data().toString(), QString::fromStdString(other.path()));
    EXPECT_EQ(button.selectedPath(), QString::fromStdString(other.path()));
    button.resize(200, 26);
    EXPECT_TRUE(saveScreenshotsInBothPalettes(button, "path-pop-up"));
}

TEST(Pickers, OnlyCopyableDropsOfLocalFilesFromOutsideGivePaths)
{
    uiApplication();
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/dir") });
    QMimeData web;
    web.setUrls({ QUrl("https://example.com/x") });
    struct Case {
        const QMimeData* data;
        Qt::DropActions actions;
        std::optional<QStringList> expected;
    };
    // The second and third cases each break one condition: files that may only be moved, and a
    // copyable drop whose address is not a local file. Both must give no value, which differs from
    // an empty list.
    const Case cases[] = {
        { &files, Qt::CopyAction | Qt::MoveAction, QStringList { "/tmp/a b.txt", "/tmp/dir" } },
        { &files, Qt::MoveAction, std::nullopt },
        { &web, Qt::CopyAction, std::nullopt },
    };
    for (const Case& c : cases) {
        QDropEvent event(QPointF(1, 1), c.actions, c.data, Qt::LeftButton, {});
        EXPECT_EQ(draggedFilePaths(event), c.expected);
    }
}
