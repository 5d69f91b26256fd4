#include "UiApplication.h"
#include "AI/AiAgentTool.h"
#include "Git/Conflicts/ExternalMergeTool.h"
#include "Preferences/CommandLineLauncher.h"
#include "platform/Gui/ExternalRepositoryEditor.h"
#include "platform/Gui/TerminalClient.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using krel::ExternalRepositoryEditor;

// The test run hides what the machine has installed beside the project's own needs, so that every
// suite lays out and looks things up the same way on any machine: these are Krel's own lookups.

TEST(MachineIndependence, OnlyTheProjectsFontsAreSeen)
{
    krel::test::uiApplication();
    // Qt lists the generic names too; each resolves to a face of the project's.
    for (const QString& family : QFontDatabase::families())
        EXPECT_TRUE(QFontInfo(QFont(family)).family().startsWith(QLatin1String("DejaVu"))) << family.toStdString();
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family(), "DejaVu Sans Mono");
    EXPECT_EQ(QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family(), "DejaVu Sans");
}

TEST(MachineIndependence, NoEditorMergeToolTerminalOrLauncherOfTheMachineIsFound)
{
    krel::test::uiApplication();
    for (const auto& editor : ExternalRepositoryEditor::installedRepositoryEditors())
        ADD_FAILURE() << "editor found: " << editor.title().toStdString() << " at " << editor.launchPath()->toStdString();
    for (const auto& editor : ExternalRepositoryEditor::installedFileEditors())
        ADD_FAILURE() << "editor found: " << editor.title().toStdString();
    for (const auto& terminal : krel::TerminalClient::installed())
        ADD_FAILURE() << "terminal found: " << terminal.title.toStdString();
    const auto tool = krel::ExternalMergeTool::activeTool(krel::MergeTool::of(krel::MergeTool::Kind::FileMerge), true);
    EXPECT_FALSE(tool.ok()) << "merge tool found: " << (tool.ok() ? tool.value().executable.toStdString() : "");
    EXPECT_FALSE(krel::AiAgentTool::findClaudeExecutable());
    EXPECT_EQ(krel::CommandLineLauncher::commandFromElsewhere(), "");
}
