// Every git run that is handed a path from the code names that path only: a file "a*" beside "ab",
// which the pattern would match, with git asked what each run touched. The runs are found from the
// code: every file giving git its paths through the literal pathspec helpers is walked here.

#include "Git/Commands/Log/FileHistory.h"
#include "Git/Commands/Log/Log.h"
#include "Git/Commands/Log/RevisionSearch.h"
#include "Git/Commands/Merge/Merge.h"
#include "Git/Commands/RepositoryStatus/Status.h"
#include "Git/Commands/Revision/Files/ResetFilesAtRevision.h"
#include "Git/Commands/Revision/Files/RestoreFile.h"
#include "Git/Commands/Stashes/StashChangesOfPaths.h"
#include "Git/Commands/Submodules/Submodules.h"
#include "Git/Commands/WorkingDirectory/UncommittedDiff.h"
#include "Git/Commands/WorkingDirectory/WorkingDirectory.h"
#include "Git/Conflicts/ConflictSides.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

using namespace krel;
using namespace krel::test;
using Status = ChangedFile::Status;

namespace {

const QString literal = QStringLiteral("a*");

// "a*" and "ab" committed, then "ab" alone changed and committed, then both changed in the work tree.
struct Lookalikes {
    TestRepo repo;
    std::string both;
    std::string onlyAb;
    Lookalikes()
    {
        both = repo.commit("both", {{"a*", "1\n"}, {"ab", "1\n"}});
        onlyAb = repo.commit("only ab", {{"ab", "2\n"}});
        repo.write("a*", "changed\n");
        repo.write("ab", "changed\n");
    }
    std::vector<std::string> porcelain() { return repo.lines({"status", "--porcelain"}); }
};

ChangedFile changed(const QString& path) { return ChangedFile(std::nullopt, path, Status::none, Status::modified, false); }

// Both lookalikes changed on two branches: a merge stops with both in conflict.
void conflictBoth(TestRepo& repo)
{
    repo.commit("base", {{"a*", "base\n"}, {"ab", "base\n"}});
    repo.branch("side");
    repo.commit("ours", {{"a*", "ours\n"}, {"ab", "ours\n"}});
    repo.checkout("side");
    repo.commit("theirs", {{"a*", "theirs\n"}, {"ab", "theirs\n"}});
    repo.checkout("main");
    EXPECT_NE(repo.tryGit({"merge", "-q", "side"}).exitCode, 0);
}

struct Walk {
    std::string source; // the file whose run is walked
    std::function<void()> run;
};

// The files of app/ that name any of the helpers.
std::set<std::string> filesGivingLiteralPaths()
{
    std::set<std::string> files;
    const QString root = QStringLiteral(KREL_SOURCE_DIR);
    QDirIterator it(root + "/app", {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        if (text.contains("literalPathspecs") || text.contains("literalCaseInsensitivePathspec"))
            files.insert(QDir(root).relativeFilePath(it.filePath()).toStdString());
    }
    return files;
}

} // namespace

TEST(LiteralPaths, EveryRunHandedAPathNamesThatPathOnly)
{
    const std::vector<Walk> walks{
        {"app/Git/Commands/WorkingDirectory/Index.cpp",
         [] {
             Lookalikes f;
             const auto module = moduleOf(f.repo);
             ASSERT_TRUE(git::workingDirectory::stage(*module, {changed(literal)}, newMonitor()).ok());
             EXPECT_EQ(f.porcelain(), (std::vector<std::string>{"M  a*", " M ab"}));
             f.repo.git({"add", "ab"});
             ASSERT_TRUE(git::workingDirectory::unstage(*module, {statusEntry("a*", Status::modified, Status::none)},
                                                        newMonitor(), {})
                             .ok());
             EXPECT_EQ(f.porcelain(), (std::vector<std::string>{" M a*", "M  ab"}));
             ASSERT_TRUE(git::workingDirectory::removeFromIndex(*module, {literal}, newMonitor()).ok());
             EXPECT_EQ(f.repo.lines({"ls-files", "--cached"}), std::vector<std::string>{"ab"});
         }},
        {"app/Git/Commands/Stashes/StashChangesOfPaths.cpp",
         [] {
             Lookalikes f;
             ASSERT_TRUE(git::stashes::stashChangesOfPaths(*moduleOf(f.repo), std::nullopt, {changed(literal)}, newMonitor()).ok());
             EXPECT_EQ(f.porcelain(), std::vector<std::string>{" M ab"});
             EXPECT_EQ(f.repo.lines({"stash", "show", "--name-only"}), std::vector<std::string>{"a*"});
         }},
        {"app/Git/Commands/WorkingDirectory/UncommittedDiff.cpp",
         [] {
             Lookalikes f;
             const auto patch = git::workingDirectory::binaryPatch(*moduleOf(f.repo), changed(literal), false, std::nullopt);
             ASSERT_TRUE(patch.ok());
             EXPECT_EQ(f.repo.lines({"apply", "--numstat", "-"}, patch.value().toStdString()),
                       std::vector<std::string>{"1\t1\ta*"});
         }},
        {"app/Git/Commands/Revision/Files/ResetFilesAtRevision.cpp",
         [] {
             Lookalikes f;
             ASSERT_TRUE(git::revisions::resetFiles(*moduleOf(f.repo), {changed(literal)}, QStringLiteral("HEAD")).ok());
             EXPECT_EQ(f.porcelain(), std::vector<std::string>{" M ab"});
         }},
        {"app/Git/Commands/Revision/Files/RestoreFile.cpp",
         [] {
             Lookalikes f;
             TempDir into;
             ASSERT_TRUE(git::revisions::restoreFile(*moduleOf(f.repo), qs(f.both), literal, qs(into.path()), newMonitor()).ok());
             EXPECT_EQ(QDir(qs(into.path())).entryList(QDir::Files), QStringList{"a*"});
         }},
        {"app/Git/Commands/RepositoryStatus/Status.cpp",
         [] {
             Lookalikes f;
             const auto read = git::status::readPaths(*moduleOf(f.repo), {literal}, false);
             ASSERT_TRUE(read.ok());
             EXPECT_EQ(nulSeparated(read.value().stdoutText.toStdString()), std::vector<std::string>{" M a*"});
         }},
        {"app/Git/Commands/Log/Log.cpp",
         [] {
             Lookalikes f;
             const auto newest = git::log::newestChange(*moduleOf(f.repo), literal);
             ASSERT_TRUE(newest.ok());
             EXPECT_EQ(newest.value().hexString().toStdString(), f.both);
         }},
        {"app/Git/Commands/Log/FileHistory.cpp",
         [] {
             Lookalikes f;
             const auto history = git::log::fileHistory(*moduleOf(f.repo), {}, literal);
             ASSERT_TRUE(history.ok());
             ASSERT_EQ(history.value().size(), 1u);
             EXPECT_EQ(history.value().front().revision()->sha().hexString().toStdString(), f.both);
         }},
        {"app/Git/Commands/Log/RevisionSearch.cpp",
         [] {
             Lookalikes f;
             std::mutex mutex;
             std::vector<std::string> found;
             const RevisionSearchQuery query{RevisionSearchQuery::Type::diffPath, RevisionSearchQuery::Scope::repository,
                                             QStringLiteral("A*")};
             ASSERT_TRUE(git::log::search(*moduleOf(f.repo), {}, query,
                                          [&](RevisionWithFiles match) {
                                              std::lock_guard lock(mutex);
                                              found.push_back(match.revision()->sha().hexString().toStdString());
                                          },
                                          newMonitor())
                             .ok());
             EXPECT_EQ(found, std::vector<std::string>{f.both});
         }},
        {"app/Git/Conflicts/ConflictSides.cpp",
         [] {
             TestRepo repo;
             conflictBoth(repo);
             const auto stages = ConflictSides::conflictStages(*moduleOf(repo), literal);
             ASSERT_TRUE(stages.ok());
             ASSERT_EQ(stages.value().size(), 3);
             for (const QString& line : stages.value())
                 EXPECT_TRUE(line.endsWith("\ta*")) << line.toStdString();
         }},
        {"app/Git/Commands/Merge/ConflictResolution.cpp",
         [] {
             TestRepo repo;
             conflictBoth(repo);
             const ChangedFile file(std::nullopt, literal, Status::unmerged, Status::unmerged, false);
             ASSERT_TRUE(git::merge::resolveWithSide(*moduleOf(repo), file, UnmergedFileVersionType::local).ok());
             EXPECT_EQ(repo.lines({"diff", "--name-only", "--diff-filter=U"}), std::vector<std::string>{"ab"});
         }},
    };
    std::set<std::string> walked;
    for (const Walk& walk : walks)
        walked.insert(walk.source);
    std::set<std::string> giving = filesGivingLiteralPaths();
    // Walked where their sheets and views are: the folder check, by every folder field's walk.
    giving.erase("app/Sheets/OnDisk/NewFolderCheck.cpp");
    EXPECT_EQ(giving, walked);
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.source);
        walk.run();
    }
}
