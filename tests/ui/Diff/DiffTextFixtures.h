#pragma once

// Diffs printed by git for the diff text view tests, and the display settings those tests touch
// put back to their defaults around each test.

#include "Diff/DiffDisplayEvents.h"
#include "Git/Patch/PatchParser.h"
#include "platform/UserDefaults.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace krel::test::difftext {

// One file's change as git prints it, parsed, with both versions of the file.
struct GitFileDiff {
    krel::DiffPtr diff;
    QString gitOutput;
    QStringList oldLines;
    QStringList newLines;
};

inline QStringList fileLines(const std::string& content)
{
    QStringList lines = QString::fromStdString(content).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Commits `before` under `path`, writes `after` and parses `git diff` of the working tree.
inline GitFileDiff gitFileDiff(const std::string& path, const std::string& before, const std::string& after,
                               const std::vector<std::string>& diffOptions = {})
{
    TestRepo repo;
    repo.commitFile(path, before, "before");
    repo.write(path, after);
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), diffOptions.begin(), diffOptions.end());
    args.insert(args.end(), {"--", path});
    const QString output = QString::fromStdString(repo.git(args));
    const auto patch = krel::PatchParser().parse(output, "a/", "b/");
    EXPECT_TRUE(patch.ok() && !patch.value()->diffs.empty()) << output.toStdString();
    GitFileDiff result{patch.ok() && !patch.value()->diffs.empty() ? patch.value()->diffs.front() : krel::DiffPtr(), output,
                       fileLines(before), fileLines(after)};
    return result;
}

// Numbered lines "line 1" … "line count", one per line.
inline std::string numberedLines(int count, const std::string& prefix = "line ")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

// The display settings of the diffs, at their defaults while the object lives, in a settings
// file of this test program's own: tests run side by side.
class DiffDisplayDefaults {
public:
    DiffDisplayDefaults()
    {
        isolateGitEnvironment();
        uiApplication();
        reset();
    }
    ~DiffDisplayDefaults() { reset(); }

private:
    static void reset()
    {
        namespace Key = PreferenceKey;
        auto& defaults = UserDefaults::standard();
        for (const auto* key : {&Key::revisionDiffLayoutMode, &Key::separateRevisionDiffLayoutMode,
                                &Key::popupDiffLayoutMode, &Key::commitDiffLayoutMode, &Key::historyDiffLayoutMode,
                                &Key::contextSize})
            defaults.remove(*key);
        for (const auto* key : {&Key::diffIgnoreWhitespaces, &Key::diffShowEntireFile,
                                &Key::separateRevisionDiffShowEntireFile, &Key::diffShowHiddenSymbols,
                                &Key::diffWordWrapKey, &Key::diffShowChangeMarks, &Key::disableSyntaxHighlighting,
                                &Key::imageDiffHighlightPixels})
            defaults.remove(*key);
    }
};

} // namespace krel::test::difftext
