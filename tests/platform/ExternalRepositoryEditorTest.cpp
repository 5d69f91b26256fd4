/*
 * Checks the command-line arguments built for several editors and the search for their launchers
 * on PATH. The search runs against a temporary folder of stub scripts, so the outcome does not
 * depend on the editors a machine has.
 */
#include "platform/Gui/ExternalRepositoryEditor.h"
#include "support/TestRepo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace krel;

namespace {

using EditorKind = ExternalRepositoryEditor::Kind;

// A launcher has to be executable to count as a program on PATH, so the stub gets that permission;
// its content is never run here.
void writeLauncherStub(const std::string& path)
{
    krel::test::writeFile(path, "#!/bin/sh\n");
    QFile(QString::fromStdString(path)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}

} // namespace

TEST(ExternalRepositoryEditor, LineArgumentsKeepThePathWhole)
{
    const QString path = QStringLiteral("/tmp/my project/main file.swift");
    struct Case {
        EditorKind kind;
        std::optional<QStringList> arguments;
    };
    const Case cases[] = {
        {EditorKind::vscode, QStringList{"--goto", path + ":120:0"}},
        {EditorKind::cursor, QStringList{"--goto", path + ":120:0"}},
        {EditorKind::sublime, QStringList{path + ":120"}},
        {EditorKind::zedPreview, QStringList{path + ":120"}},
        {EditorKind::qtCreator, QStringList{"-client", path + ":120"}},
        {EditorKind::unity, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExternalRepositoryEditor(c.kind).lineArguments(path, 120), c.arguments) << int(c.kind);
    // Unity has no arguments for opening a line, as the last row shows, but it does have some for
    // opening a folder.
    EXPECT_EQ(ExternalRepositoryEditor(EditorKind::unity).folderArguments("/r"), (QStringList{"-projectPath", "/r"}));
}

TEST(ExternalRepositoryEditor, LaunchersOnPathAreTheInstalledEditorsInMenuOrder)
{
    krel::test::TempDir bin;
    // Written in an order that differs from the expected one, so the results cannot simply follow
    // the order of creation.
    for (const char* launcher : {"zed", "code", "qtcreator", "Unity"})
        writeLauncherStub(bin.file(launcher));
    const QByteArray path = qgetenv("PATH");
    // Replaces PATH instead of extending it, which hides the editors really installed. Everything
    // that searches PATH has to run before it is put back below.
    qputenv("PATH", QByteArray::fromStdString(bin.path()));
    const auto kinds = [](const std::vector<ExternalRepositoryEditor>& editors) {
        std::vector<EditorKind> result;
        for (const auto& editor : editors)
            result.push_back(editor.kind());
        return result;
    };
    const auto files = kinds(ExternalRepositoryEditor::installedFileEditors());
    const auto repositories = kinds(ExternalRepositoryEditor::installedRepositoryEditors());
    const auto launch = ExternalRepositoryEditor(EditorKind::zed).launchPath();
    qputenv("PATH", path);
    // Qt Creator is offered for files but not for repositories, and the Unity launcher puts Unity
    // in neither list.
    EXPECT_EQ(files, (std::vector{EditorKind::qtCreator, EditorKind::vscode, EditorKind::zed}));
    EXPECT_EQ(repositories, (std::vector{EditorKind::vscode, EditorKind::zed}));
    EXPECT_EQ(launch, QString::fromStdString(bin.file("zed")));
}
