/*
 * Drives the sheet that edits a custom merge or diff tool, and checks the icon lookup for known
 * tools. The sheet is built from a path, a list of arguments and a flag that picks the merge or
 * the diff variant. Typing in the path field decides whether the submit button is enabled, and
 * submitting fills `outMergeTool` and `result`, which the tests read directly. Every test calls
 * uiApplication() first, since Qt can't create widgets without an application object.
 */
#include "Merger/EditCustomMergeToolController.h"
#include "Merger/MergeToolIcon.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"
#include "ui/Widgets/PanelDriver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

using namespace krel;

using krel::EditCustomMergeToolController;
using krel::KrelSheetResult;
using krel::MergeTool;
using namespace krel::test;
namespace fs = std::filesystem;

namespace {

QString qsOfPath(const std::string& path) { return QString::fromStdString(path); }

} // namespace

TEST(EditCustomMergeTool, TextsOfBothVariants)
{
    uiApplication();
    // `merge` and `stored` go into the sheet; the other members are the texts it must show for
    // them.
    struct Case {
        bool merge;
        QStringList stored;
        QString message, informative, pathPlaceholder, argumentsPlaceholder, arguments, variables;
    };
    // An empty stored list is replaced by the defaults of the variant: four variables for merging,
    // two for a diff. A list that isn't empty is shown as it is, joined by blanks, so {"-x",
    // "$REMOTE"} reads "-x $REMOTE". The line of available variables depends on the variant alone.
    const std::vector<Case> cases{
        {true, {"$LOCAL", "$REMOTE", "$BASE", "$MERGED"}, "Edit Merge Tool", "Edit custom merge tool",
         "Select merge tool location", "Merge tool arguments", "$LOCAL $REMOTE $BASE $MERGED",
         "Available variables: $LOCAL, $REMOTE, $BASE, $MERGED"},
        {true, {}, "Edit Merge Tool", "Edit custom merge tool", "Select merge tool location", "Merge tool arguments",
         "$LOCAL $REMOTE $BASE $MERGED", "Available variables: $LOCAL, $REMOTE, $BASE, $MERGED"},
        {false, {}, "Edit Diff Tool", "Edit custom diff tool", "Select diff tool location", "Diff tool arguments",
         "$LOCAL $REMOTE", "Available variables: $LOCAL, $REMOTE"},
        {false, {"-x", "$REMOTE"}, "Edit Diff Tool", "Edit custom diff tool", "Select diff tool location",
         "Diff tool arguments", "-x $REMOTE", "Available variables: $LOCAL, $REMOTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.toStdString());
        EditCustomMergeToolController sheet(QString(), c.stored, c.merge);
        EXPECT_EQ(sheet.messageLabel->text(), c.message);
        EXPECT_EQ(sheet.informativeLabel->text(), c.informative);
        EXPECT_EQ(sheet.pathTextField->placeholderText(), c.pathPlaceholder);
        EXPECT_EQ(sheet.argumentsTextField->placeholderText(), c.argumentsPlaceholder);
        EXPECT_EQ(sheet.argumentsTextField->text(), c.arguments);
        EXPECT_EQ(sheet.variablesLabel->text(), c.variables);
        EXPECT_EQ(sheet.submitButton->text(), "Edit");
        // The path is empty in all cases, and filled arguments alone must not allow submitting.
        EXPECT_FALSE(sheet.submitButton->isEnabled());
    }
}

TEST(EditCustomMergeTool, PathMustExistAndBlanksSeparateArguments)
{
    uiApplication();
    const TempDir dir;
    const std::string program = dir.file("tool");
    writeFile(program, "#!/bin/sh\n");
    EditCustomMergeToolController sheet(QString(), {}, true);
    // isVisible() is false for a child while its window is hidden, so the checks of the status
    // label need the sheet on screen.
    sheet.show();

    // The path arrives key by key, and its beginnings, such as "/", do exist. The state is
    // therefore checked after the last key.
    QTest::keyClicks(sheet.pathTextField, qsOfPath(dir.file("missing")));
    EXPECT_FALSE(sheet.submitButton->isEnabled());
    EXPECT_TRUE(sheet.statusLabel->isVisible());
    EXPECT_EQ(sheet.statusLabel->text(), "File path not found");

    sheet.pathTextField->clear();
    EXPECT_FALSE(sheet.submitButton->isEnabled());
    EXPECT_FALSE(sheet.statusLabel->isVisible()); // an empty field is not an error

    sheet.pathTextField->setText(qsOfPath(program));
    EXPECT_TRUE(sheet.submitButton->isEnabled());
    sheet.argumentsTextField->setText(QStringLiteral("$LOCAL  $REMOTE"));
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    ASSERT_TRUE(sheet.outMergeTool);
    // The text is split at each blank, so the two blanks between the variables leave an empty
    // argument: "$LOCAL", "" and "$REMOTE".
    EXPECT_EQ(*sheet.outMergeTool, MergeTool::custom(qsOfPath(program), {"$LOCAL", "", "$REMOTE"}));
    EXPECT_EQ(sheet.result.kind(), KrelSheetResult::Kind::success);
}

TEST(EditCustomMergeTool, CancelStoresNothing)
{
    uiApplication();
    // Starts with an existing program and an argument, so nothing but the cancel keeps a tool from
    // being stored.
    EditCustomMergeToolController sheet(QStringLiteral("/bin/sh"), {"$LOCAL"}, true);
    sheet.show();
    QTest::mouseClick(sheet.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(sheet.outMergeTool);
    EXPECT_EQ(sheet.result.kind(), KrelSheetResult::Kind::cancel);
}

TEST(EditCustomMergeTool, PanelPicksAProgramInsideAnApplicationFolder)
{
    uiApplication();
    const TempDir dir;
    const std::string program = dir.file("Tool.app/Contents/MacOS/tool");
    writeFile(program, "#!/bin/sh\n");
    // The panel filters for executable files, so the program needs its execute permission to be
    // offered.
    fs::permissions(program, fs::perms::owner_all);
    EditCustomMergeToolController sheet(QString(), {}, true);
    sheet.show();
    // The first function opens the panel and the second acts on it while it is open. The panel has
    // to treat "Tool.app" as a plain folder to enter, not as one item to pick.
    withPanel([&] { sheet.selectMergeToolFile(); },
              [&](QFileDialog* panel) {
                  EXPECT_TRUE(panel->filter().testFlag(QDir::Hidden));
                  EXPECT_TRUE(panel->filter().testFlag(QDir::Executable));
                  panel->setDirectory(qsOfPath(dir.file("Tool.app/Contents/MacOS")));
                  panel->selectFile(QStringLiteral("tool"));
                  acceptPanel(panel);
              });
    // The accepted path lands in the text field and passes the same check as a typed one, which
    // enables the button.
    EXPECT_EQ(sheet.pathTextField->text(), qsOfPath(program));
    EXPECT_TRUE(sheet.submitButton->isEnabled());
}

TEST(EditCustomMergeTool, ToolIconComesFromTheDesktopEntry)
{
    uiApplication();
    // GIO reads the data folders once, at its first lookup in this process.
    const TempDir data;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const std::string iconPath = data.file("meld.png");
    ASSERT_TRUE(image.save(qsOfPath(iconPath)));
    // Exec must name a program that exists, because GIO drops an entry whose program it can't
    // find. Icon is an absolute path, so no icon theme has to be installed. Both the entry and
    // XDG_DATA_HOME must be in place before the first icon is asked for.
    writeFile(data.file("applications/org.gnome.Meld.desktop"),
              "[Desktop Entry]\nType=Application\nName=Meld\nExec=/bin/sh\nIcon=" + iconPath + "\n");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
    // The FileMerge kind is expected to take its icon from Meld's desktop entry. P4Merge gets no
    // entry here, and its icon must come back null rather than as some substitute.
    EXPECT_FALSE(krel::mergeToolIcon(MergeTool::of(MergeTool::Kind::FileMerge)).isNull());
    EXPECT_TRUE(krel::mergeToolIcon(MergeTool::of(MergeTool::Kind::P4Merge)).isNull());
}
