/*
 * Checks which arguments each merge tool gets for a merge with a base, a merge without one and a
 * diff, and how its program is found and started. The argument lists are compared directly; the
 * launch tests put small recording scripts on PATH and read back what they received. Since PATH
 * and the data folder are settings of the whole process, the order of setting them and looking up
 * a tool matters.
 */
#include "Git/Conflicts/ExternalMergeTool.h"
#include "Jobs/JobMonitor.h"
#include "git/Support/QueryHelpers.h"
#include "support/TestRepo.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>
#include <fstream>

using namespace krel;

using krel::MergeTool;
using ToolKind = MergeTool::Kind;
using namespace krel::test;
namespace fs = std::filesystem;

namespace {

// Programs named like the tools, alone on PATH, that write their arguments (one a line) to
// "<name>.args" beside them.
class RecordingTools {
public:
    // The old PATH is saved in the initializer list, before the body replaces it. From then on
    // only the scripts in the temporary folder can be found by name, whatever is installed on the
    // machine.
    explicit RecordingTools(const std::vector<std::string>& names) : oldPath_(qgetenv("PATH"))
    {
        for (const auto& name : names)
            add(name);
        qputenv("PATH", QByteArray::fromStdString(dir_.path()));
    }
    // Runs before the members are destroyed, so PATH no longer names the folder by the time it is
    // removed.
    ~RecordingTools() { qputenv("PATH", oldPath_); }

    std::string add(const std::string& name)
    {
        const std::string path = dir_.file(name);
        // The script writes to a ".tmp" file and then renames it, so an existing ".args" file is
        // complete. mv needs its full path because PATH holds nothing but the recording folder;
        // printf is built into the shell. An empty argument becomes an empty line.
        writeFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + path +
                            ".tmp\"\n/bin/mv \"" + path + ".tmp\" \"" + path + ".args\"\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    std::string path(const std::string& name) const { return dir_.file(name); }

    // The arguments the tool was started with, once it has written them.
    std::vector<std::string> arguments(const std::string& name) const
    {
        // The file stays after the first run, so a second start of the same tool would be answered
        // with the old arguments.
        const std::string file = dir_.file(name + ".args");
        // The tool runs in a process of its own and may not have written yet, hence the wait of up
        // to ten seconds. The marker text returned on timeout makes the comparison fail with a
        // readable reason.
        if (!waitFor([&] { return fs::exists(file); }, std::chrono::seconds(10)))
            return {"<not started>"};
        std::ifstream in(file);
        std::vector<std::string> lines;
        // Empty lines are kept, so empty arguments count in the comparison; the final newline adds
        // no extra entry.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    TempDir dir_;
    QByteArray oldPath_;
};

std::vector<std::string> stdList(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

TEST(ExternalMergeTool, ArgumentLists)
{
    // One tool with the argument lists expected for a merge with a base, a merge without one and a
    // diff.
    struct Case {
        MergeTool tool;
        std::vector<std::string> withBase, withoutBase, diff;
    };
    // A missing base is handled per tool: left out, replaced by /dev/null, or passed as an empty
    // argument that keeps the later ones in position. In a custom list without a base,
    // "$BASE$LOCAL" becomes "L" and a lone "$BASE" becomes "". A diff fills in only $LOCAL and
    // $REMOTE, so there "$BASE$LOCAL" turns into "$BASEL".
    const std::vector<Case> cases{
        {MergeTool::of(ToolKind::FileMerge), {"--output", "M", "L", "B", "R"}, {"L", "M", "R"}, {"R", "L"}},
        {MergeTool::of(ToolKind::Bc),
         {"-ro1", "-ro2", "-title1=Local", "-title2=Remote", "-title3=Base", "L", "R", "B", "M"},
         {"-ro1", "-title1=Local", "-title2=Remote", "L", "R", "", "M"},
         {"-ro1", "-title1=Old", "-title2=New", "R", "L"}},
        {MergeTool::of(ToolKind::Kdiff3), {"B", "L", "R", "-o", "M"}, {"/dev/null", "L", "R", "-o", "M"}, {"R", "L"}},
        {MergeTool::of(ToolKind::P4Merge), {"B", "L", "R", "M"}, {"L", "R", "M"}, {"R", "L"}},
        {MergeTool::of(ToolKind::DiffMerge),
         {"-nosplash", "-merge", "-result=M", "-t1=Local", "-t2=Result", "-t3=Remote", "L", "B", "R"},
         {"-nosplash", "-merge", "-result=M", "-t1=Local", "-t2=Result", "-t3=Remote", "L", "/dev/null", "R"},
         {"-nosplash", "-t1=Old", "-t2=New", "R", "L"}},
        {MergeTool::of(ToolKind::VsCode),
         {"--wait", "--merge", "R", "L", "B", "M"},
         {"--wait", "--merge", "R", "L", "/dev/null", "M"},
         {"--diff", "R", "L"}},
        {MergeTool::of(ToolKind::Unity3d), {"merge", "-p", "B", "R", "L", "M"}, {"merge", "-p", "", "R", "L", "M"}, {}},
        {MergeTool::custom("/t", {"$LOCAL", "$REMOTE", "$BASE", "$MERGED", "out=$MERGED", "$BASE$LOCAL", "x"}),
         {"L", "R", "B", "M", "out=M", "BL", "x"},
         {"L", "R", "", "M", "out=M", "L", "x"},
         {"L", "R", "$BASE", "$MERGED", "out=$MERGED", "$BASEL", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ExternalMergeTool::title(c.tool).toStdString());
        EXPECT_EQ(stdList(ExternalMergeTool::mergeArguments(c.tool, "L", "R", QStringLiteral("B"), "M")), c.withBase);
        EXPECT_EQ(stdList(ExternalMergeTool::mergeArguments(c.tool, "L", "R", std::nullopt, "M")), c.withoutBase);
        // In a diff the built-in tools get R before L, so the last parameter is the old side, as
        // the Old and New titles show. The empty list for Unity3d means it has no diff arguments.
        EXPECT_EQ(stdList(ExternalMergeTool::diffArguments(c.tool, "L", "R")), c.diff);
    }
}

TEST(ExternalMergeTool, ToolsWithoutABuildHereAreMeld)
{
    for (const ToolKind kind : {ToolKind::Kaleidoscope, ToolKind::Kaleidoscope3, ToolKind::Kaleidoscope4, ToolKind::Araxis, ToolKind::BbEdit}) {
        EXPECT_FALSE(ExternalMergeTool::isOffered(kind));
        // FileMerge is the kind that stands for Meld here, which is why titles of tools that are
        // not offered read "Meld".
        EXPECT_EQ(ExternalMergeTool::available(MergeTool::of(kind)), MergeTool::of(ToolKind::FileMerge));
    }
    EXPECT_EQ(ExternalMergeTool::title(MergeTool::of(ToolKind::Araxis)), "Meld");
    EXPECT_EQ(ExternalMergeTool::title(MergeTool::of(ToolKind::Kdiff3Legacy)), "KDiff3 (legacy)");
    EXPECT_EQ(ExternalMergeTool::title(MergeTool::custom("/opt/t", {"x"})), "Custom (/opt/t)");
}

TEST(ExternalMergeTool, ToolsFirstOnPathGetTheirArguments)
{
    RecordingTools tools({"kdiff3", "bcompare"});
    const std::string local = "/w/f.~LOCAL", remote = "/w/f.~REMOTE", base = "/w/f.~BASE", merged = "/w/f";
    // merge takes the remote path before the local one, while the tool expects base, local,
    // remote. Distinct path names make a swap visible.
    ASSERT_TRUE(ExternalMergeTool::merge(MergeTool::of(ToolKind::Kdiff3), qs(remote), qs(local), qs(merged),
                                         QString::fromStdString(base))
                    .ok());
    EXPECT_EQ(tools.arguments("kdiff3"), (std::vector<std::string>{base, local, remote, "-o", merged}));
    ASSERT_TRUE(
        ExternalMergeTool::merge(MergeTool::of(ToolKind::Bc), qs(remote), qs(local), qs(merged), std::nullopt).ok());
    // The empty argument between remote and merged fills the base's place; without it the merged
    // path would be taken for the base.
    EXPECT_EQ(tools.arguments("bcompare"),
              (std::vector<std::string>{"-ro1", "-title1=Local", "-title2=Remote", local, remote, "", merged}));
}

TEST(ExternalMergeTool, CustomToolGetsItsPlaceholdersFilled)
{
    RecordingTools tools({});
    // The space in the program name shows that the path is passed on whole and not split into
    // words.
    const std::string program = tools.add("my tool");
    const MergeTool custom = MergeTool::custom(qs(program), {"$LOCAL", "--out=$MERGED", "$BASE", "$REMOTE"});
    ASSERT_TRUE(ExternalMergeTool::merge(custom, "R", "L", "M", std::nullopt).ok());
    EXPECT_EQ(tools.arguments("my tool"), (std::vector<std::string>{"L", "--out=M", "", "R"}));
}

TEST(ExternalMergeTool, MissingToolFallsBackToMeldThenIsReported)
{
    RecordingTools tools({"meld"});
    const auto monitor = std::make_shared<krel::JobMonitor>();
    // p4merge is not on PATH, so the fallback is started with its own argument list, not that of
    // the tool asked for.
    ASSERT_TRUE(ExternalMergeTool::diff(MergeTool::of(ToolKind::P4Merge), "old", "new", monitor).ok());
    EXPECT_EQ(tools.arguments("meld"), (std::vector<std::string>{"old", "new"}));
    EXPECT_NE(monitor->output().indexOf(QLatin1String("meld old new")), -1) << monitor->output().toStdString();

    fs::remove(tools.path("meld"));
    const auto missing = ExternalMergeTool::merge(MergeTool::of(ToolKind::P4Merge), "R", "L", "M", std::nullopt);
    ASSERT_FALSE(missing.ok());
    // With the fallback gone too, the error names the tool that was asked for, not Meld.
    EXPECT_TRUE(missing.error().description().contains(QLatin1String("P4Merge")));
    const auto customMissing = ExternalMergeTool::merge(MergeTool::custom("/nowhere/tool", {}), "R", "L", "M", std::nullopt);
    EXPECT_FALSE(customMissing.ok());
}

TEST(ExternalMergeTool, ToolThatCannotStartIsReported)
{
    RecordingTools tools({});
    const std::string notExecutable = tools.path("p4merge");
    // The file exists but has no execute permission, which is reported as an error of its own
    // kind.
    writeFile(notExecutable, "not a program\n");
    const auto started =
        ExternalMergeTool::merge(MergeTool::custom(qs(notExecutable), {"$MERGED"}), "R", "L", "M", std::nullopt);
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().kind, krel::ResultError::Kind::launchPathIsNotExecutable);
}

// A suite of its own, so that it runs in a process of its own: GIO reads the data folders once,
// at its first lookup in the process.
TEST(ExternalMergeToolFirstLookup, ToolIsFoundThroughItsDesktopEntry)
{
    const TempDir data;
    RecordingTools tools({});
    // The name differs from the usual kdiff3, so a search on PATH finds nothing and only the
    // desktop entry can lead to it.
    const std::string program = tools.add("kdiff3-elsewhere");
    // Exec holds the full path followed by %F, the placeholder for a list of files, which must not
    // end up in the resolved executable.
    writeFile(data.file("applications/org.kde.kdiff3.desktop"),
              "[Desktop Entry]\nType=Application\nName=KDiff3\nExec=" + program + " %F\n");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path()));
    const auto resolved = ExternalMergeTool::activeTool(MergeTool::of(ToolKind::Kdiff3), true);
    ASSERT_TRUE(resolved.ok()) << resolved.error().description().toStdString();
    EXPECT_EQ(resolved.value().executable.toStdString(), program);
}
