/*
 * Checks two static functions against tables of cases, without opening a window: the text shown
 * for a finished or failed run, and the path a file dialog starts from.
 */
#include "CustomCommands/CustomCommandResultController.h"
#include "CustomCommands/CustomCommandUIWindowController.h"

#include <QDir>

#include <gtest/gtest.h>

namespace krel::test {
namespace {

TEST(CustomCommandResultText, OutputOrTheReasonTheRunFailed)
{
    const QString program = QStringLiteral("/no/such/tool");
    ResultError notExecutable(ResultError::Kind::launchPathIsNotExecutable, program);
    // Output and errors are joined by a newline, so "out\n" and "err\n" have an empty line between
    // them, while a lone error text gets nothing in front.
    const std::pair<GitResponse, QString> cases[] = {
        {GitOutput{"out\n", "err\n", {}}, "out\n\nerr\n"},
        {GitOutput{{}, "only err", {}}, "only err"},
        {GitOutput{}, ""},
        {notExecutable, "'/no/such/tool' doesn't exist or file is not executable"},
        {ResultError(ResultError::Kind::gitWorkingDirectoryNotExists, "/gone"), "Working directory doesn't exist"},
        {ResultError::gitUnknownError("o", "e", 2), "o\ne"},
    };
    for (const auto& [response, expected] : cases)
        EXPECT_EQ(CustomCommandResultController::outputText(response, program), expected);
}

TEST(CustomCommandDialogPath, StartsFromTheDefaultFolderAndFileName)
{
    using Type = CustomCommandControl::DialogType;
    const QString home = QDir::homePath();
    struct Case {
        Type type;
        std::optional<QString> directory;
        std::optional<QString> filename;
        QString expected;
    };
    // A relative folder is taken from "/r", "~" from the home folder, and without a folder files
    // start at home. A missing name becomes "untitled" when saving. Choosing a folder ignores the
    // file name and has no path without a folder.
    const Case cases[] = {
        {Type::saveFile, "build", std::nullopt, "/r/build/untitled"},
        {Type::openFile, "~/logs", "a.txt", home + "/logs/a.txt"},
        {Type::openDirectory, "/abs", "ignored", "/abs"},
        {Type::saveFile, std::nullopt, "out.txt", home + "/out.txt"},
        {Type::openDirectory, std::nullopt, "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomCommandUIWindowController::initialPath(
                      *CustomCommandControl::pathTextBox("P", c.type, c.directory, c.filename), "/r"),
                  c.expected);
}

} // namespace
} // namespace krel::test
