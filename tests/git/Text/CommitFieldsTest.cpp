#include "Git/Commands/Log/LineHistory.h"
#include "Git/Commands/Log/RevisionSearch.h"
#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"
#include "Git/Commands/Revision/ReadRevisionDetails.h"
#include "Git/Statistics/RepositoryOverviewData.h"
#include "Git/Text/CommitFields.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace krel;
using namespace krel::test;

namespace {

// Texts that look like the separators and end markers queries of git output have used.
const std::vector<std::string> markers{"~#.", "<!--RevisionMessageEnd-->", "±.", "#!_", "±!LineSeparator!±", "~#~",
                                       "--KrelRevisionHeaderStart--", "--KrelRevisionHeaderEnd--"};

// The line of f.txt a marker's commit writes: removed, a line of "-…" reads as the marker itself.
std::string lineOf(const std::string& marker) { return marker.front() == '-' ? marker.substr(1) : marker; }

// One commit per marker, the marker in its author's name and e-mail (where git takes it), its
// subject, its body and the line of f.txt it changes: removed, that line reads as the marker.
struct MarkedHistory {
    TestRepo repo;
    std::vector<std::string> shas;

    MarkedHistory()
    {
        repo.commit("base", {{"f.txt", "start\n"}});
        for (const std::string& marker : markers) {
            std::string inName = marker;
            // Angle brackets would end the name or the address in --author, so
            // "<!--RevisionMessageEnd-->" goes in as "!--RevisionMessageEnd--".
            std::erase_if(inName, [](char c) { return c == '<' || c == '>'; });
            // For "--KrelRevisionHeaderStart--" the file gets "-KrelRevisionHeaderStart--"; the
            // next commit removes that line, and the diff's own "-" completes the marker.
            repo.write("f.txt", lineOf(marker) + "\n");
            repo.git({"add", "f.txt"});
            // With -m and no editor git's default cleanup keeps lines that begin with "#", so the
            // body line "#!_" survives.
            repo.git({"commit", "-q", "--author=N " + inName + " <e" + inName + "@x>", "-m",
                      "s " + marker + " s\n\nbody " + marker + "\n" + marker + "\n"});
            shas.push_back(repo.revParse("HEAD"));
        }
    }
    std::string field(const std::string& placeholder, const std::string& sha)
    {
        return repo.git({"show", "--no-patch", "--pretty=format:" + placeholder, sha});
    }
    std::string line(const std::string& placeholder, const std::string& sha)
    {
        const std::string text = field(placeholder, sha);
        // A text without a line feed comes back whole, since find then gives npos.
        return text.substr(0, text.find('\n'));
    }
};

std::vector<std::string> idsOf(const std::vector<RevisionWithFiles>& commits)
{
    std::vector<std::string> ids;
    for (const auto& commit : commits)
        ids.push_back(commit.revision()->sha().hexString().toStdString());
    return ids;
}

} // namespace

// Each query reads the commits as git prints them, not cut where their text looks like a marker.
TEST(CommitFields, EveryQueryOfCommitTextReadsWhatGitSays)
{
    MarkedHistory h;
    const auto module = moduleOf(h.repo);
    const auto expectAuthor = [&](const UserIdentity& author, const std::string& sha) {
        EXPECT_EQ(author.name.toStdString(), h.line("%aN", sha));
        EXPECT_EQ(author.email.toStdString(), h.line("%aE", sha));
    };

    for (const std::string& sha : h.shas) {
        SCOPED_TRACE(h.line("%s", sha));
        const auto details = git::revisions::details(*module, *Sha::fromString(qs(sha)));
        ASSERT_TRUE(details.ok()) << details.error().description().toStdString();
        expectAuthor(details.value()->header().author, sha);
        EXPECT_EQ(details.value()->header().message.toStdString(), h.field("%B", sha));
        const auto full = git::revisions::fullDetails(*module, *Sha::fromString(qs(sha)), {}, nullptr);
        ASSERT_TRUE(full.ok()) << full.error().description().toStdString();
        expectAuthor(full.value()->revisionDetails()->header().author, sha);
        EXPECT_EQ(full.value()->revisionDetails()->header().message.toStdString(), h.field("%B", sha));
        ASSERT_EQ(full.value()->changedFiles().size(), 1u);
        EXPECT_EQ(full.value()->changedFiles().front().path(), "f.txt");
    }

    using Type = RevisionSearchQuery::Type;
    // The author search looks for a small "n": the author "N ~#. <e~#.@x>" matches only when case
    // is ignored, as in git's list below. "base" holds an "s" too, so the message search finds
    // more than the marked commits.
    const struct {
        Type type;
        const char* text;
        const char* gitOption;
    } searches[] = {{Type::message, "s", "--grep=s"}, {Type::author, "n", "--author=n"}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.gitOption);
        std::vector<RevisionWithFiles> found;
        std::mutex mutex;
        const auto searched = git::log::search(
            *module, {}, RevisionSearchQuery{s.type, RevisionSearchQuery::Scope::currentBranch, qs(s.text)},
            [&](RevisionWithFiles match) {
                // The lock keeps found whole should matches arrive on another thread.
                std::lock_guard lock(mutex);
                found.push_back(std::move(match));
            },
            std::make_shared<JobMonitor>());
        ASSERT_TRUE(searched.ok()) << searched.error().description().toStdString();
        // The ids are compared in order, so matches must also come in the order git log lists
        // them.
        EXPECT_EQ(idsOf(found), h.repo.lines({"log", "--format=%H", s.gitOption, "--regexp-ignore-case"}));
        for (const auto& match : found) {
            const std::string sha = match.revision()->sha().hexString().toStdString();
            expectAuthor(match.revision()->header().author, sha);
            // A search match carries the subject alone, not the whole message that the detail
            // queries return.
            EXPECT_EQ(match.revision()->header().message.toStdString(), h.line("%s", sha));
        }
    }

    std::vector<RevisionWithFiles> history;
    QStringList diffs;
    const auto read = git::log::streamLineHistory(*module, "f.txt", 1, 1, std::nullopt, nullptr,
                                                  [&](git::log::LineHistory batch) {
                                                      // Commits and diffs arrive in batches and are
                                                      // appended side by side, so history[i] and diffs[i]
                                                      // belong together.
                                                      std::move(batch.first.begin(), batch.first.end(),
                                                                std::back_inserter(history));
                                                      diffs.append(batch.second);
                                                  });
    ASSERT_TRUE(read.ok()) << read.error().description().toStdString();
    EXPECT_EQ(idsOf(history), h.repo.lines({"log", "--format=%H", "-s", "-L1,1:f.txt"}));
    ASSERT_EQ(size_t(diffs.size()), h.shas.size() + 1);
    // With eight markers i = 0 is checked at index 7, and "base" stays at index 8.
    for (size_t i = 0; i < h.shas.size(); ++i) {
        // Newest first; each diff adds its commit's line.
        const size_t at = h.shas.size() - 1 - i;
        expectAuthor(history[at].revision()->header().author, h.shas[i]);
        EXPECT_EQ(history[at].revision()->header().message.toStdString(), h.line("%s", h.shas[i]));
        EXPECT_TRUE(diffs[qsizetype(at)].contains(qs("\n+" + lineOf(markers[i]) + "\n"))) << diffs[qsizetype(at)].toStdString();
    }

    const TempDir dir;
    std::string todo;
    for (const std::string& sha : h.shas)
        todo += "p " + sha.substr(0, 7) + " #!_" + sha + "\n";
    writeFile(dir.file("git-rebase-todo"), todo);
    const auto items = GetRebaseTodoListCommand().execute(*module, qs(dir.file("git-rebase-todo")));
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items.value().size(), h.shas.size());
    for (size_t i = 0; i < h.shas.size(); ++i) {
        // Without the line feed git ends the message with.
        EXPECT_EQ(items.value()[i].originalMessage.toStdString() + "\n", h.field("%B", h.shas[i]));
        expectAuthor(items.value()[i].author, h.shas[i]);
    }

    const auto overview = RepositoryOverviewData::load(*module, nullptr);
    ASSERT_TRUE(overview.ok()) << overview.error().description().toStdString();
    const auto newestFirst = h.repo.lines({"log", "--format=%H"});
    ASSERT_EQ(overview.value().shas.size(), newestFirst.size());
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        EXPECT_EQ(overview.value().shas[i].hexString().toStdString(), newestFirst[i]);
        // authors[i] is an index into userIdentities, so commits may share one identity; shas and
        // authors run in git log's order with "base" included.
        expectAuthor(overview.value().userIdentities[size_t(overview.value().authors[i])], newestFirst[i]);
    }
}

TEST(CommitFields, RecordsAreSplitOnlyAtNul)
{
    // Each placeholder is ended by its own NUL, so two fields make two NULs per record.
    const git::CommitFields fields({QStringLiteral("%H"), QStringLiteral("%B")});
    EXPECT_EQ(fields.prettyArgument(), QStringLiteral("--pretty=format:%H%x00%B%x00"));
    const QChar nul(u'\0');
    // In the third case the NUL after "n" ends that field and the next one is a separator, while
    // the second NUL after "a" ends an empty field; only counting two fields per record tells them
    // apart.
    struct Case {
        QString text;
        std::optional<QList<QStringList>> records;
    } cases[] = {
        {QString(), QList<QStringList>{}},
        {"a" + QString(nul) + "m ~#. x\n" + nul, QList<QStringList>{{"a", "m ~#. x\n"}}},
        // git puts a line feed between records, or a NUL with -z.
        {"a" + QString(nul) + nul + "\nb" + nul + "n" + nul + nul + "c" + nul + nul,
         QList<QStringList>{{"a", ""}, {"b", "n"}, {"c", ""}}},
        {"a" + QString(nul) + "cut short", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(fields.records(c.text), c.records);
    }
}
