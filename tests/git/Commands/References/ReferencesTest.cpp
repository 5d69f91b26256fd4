/*
 * Compares the references read from a repository with what git for-each-ref prints for it. Two
 * routes are covered: the storage table, built from a module and its config, with names, object
 * ids and upstreams in parallel lists, and the list of reference objects, which can be narrowed by
 * kind. The line parser behind such objects is also fed single lines directly, and a config
 * written by hand checks that upstreams are matched to branches as git does it.
 */
#include "Git/Commands/References/ReadReferences.h"
#include "Git/Refs/LocalBranch.h"
#include "Git/Refs/RemoteBranch.h"
#include "Git/Refs/Tag.h"
#include "Git/Repository/GitConfig.h"
#include "git/Support/QueryHelpers.h"
#include "git/Support/RepositoryFixture.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace krel;

using namespace krel::test;

namespace {

// Keeps the order of the list, so that the tests can check sorting as well as content.
std::vector<std::string> names(const QList<ReferencePtr>& references)
{
    std::vector<std::string> out;
    for (const auto& reference : references)
        out.push_back(reference->fullReference().toStdString());
    return out;
}

} // namespace

TEST(References, CoreTableEqualsForEachRef)
{
    RichRepository f;
    const auto module = moduleOf(f.repo);
    const auto config = GitConfig::read(QDir(module->gitDirectory()).filePath("config"));
    ASSERT_TRUE(config.ok());
    const auto storage = git::references::storage(*module, *config.value());
    ASSERT_TRUE(storage.ok()) << storage.error().description().toStdString();
    std::vector<std::string> ours;
    for (qsizetype i = 0; i < storage.value()->refs().size(); ++i)
        ours.push_back(storage.value()->refs()[i].toStdString() + " " + storage.value()->shas()[i].hexString().toStdString());
    std::vector<std::string> git;
    // A symbolic reference (a remote's HEAD) is no entry of its own.
    for (const auto& line : f.repo.lines({"for-each-ref", "--format=%(symref)%09%(refname) %(objectname) %(*objectname)"}))
        if (line[0] == '\t')
            git.push_back(line.substr(1));
    std::vector<std::string> expected;
    // Reduces a line to the name and its final object. An annotated tag has a third field, the
    // commit it points to, and that one is taken; for a branch the line ends in a space, the third
    // field is empty, and the 40 digits after the first space are used.
    for (const auto& line : git) {
        const auto first = line.find(' ');
        const auto second = line.find(' ', first + 1);
        const std::string peeled = line.substr(second + 1);
        expected.push_back(line.substr(0, first) + " " + (peeled.empty() ? line.substr(first + 1, 40) : peeled));
    }
    // Both sides are sorted, so the test says nothing about the order of the table.
    std::sort(ours.begin(), ours.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ours, expected);
    // Storage built by this call carries no committer dates, whereas upstreams has one entry for
    // each local branch, set or not.
    EXPECT_TRUE(storage.value()->committerDates().isEmpty());
    EXPECT_EQ(storage.value()->upstreams().size(), storage.value()->localBranches().size());
}

TEST(References, ForEachRefObjects)
{
    RichRepository f;
    const auto module = moduleOf(f.repo);
    const auto all = git::references::list(*module, Subdomain::none);
    ASSERT_TRUE(all.ok()) << all.error().description().toStdString();
    // Digit runs by value; no stash, no remote default-branch pointer.
    EXPECT_EQ(names(all.value()),
              (std::vector<std::string>{"refs/heads/feature9", "refs/heads/feature10", "refs/heads/linked-branch",
                                        "refs/heads/main", "refs/remotes/origin/main", "refs/tags/v1",
                                        "refs/tags/v2"}));
    // The positions 3 and 6 rest on the order checked above; another reference in the fixture
    // would shift them, and the cast to a reference throws on the wrong type.
    const auto& main = dynamic_cast<const LocalBranch&>(*all.value()[3]);
    EXPECT_TRUE(main.isActive());
    EXPECT_EQ(main.upstreamFullReference(), "refs/remotes/origin/main");
    const auto& annotated = dynamic_cast<const Tag&>(*all.value()[6]);
    // The tag object has an id of its own, so this fails if the tag is not peeled to its commit.
    EXPECT_EQ(annotated.sha().hexString().toStdString(), f.repo.revParse("v2^{commit}"));
    EXPECT_EQ(annotated.committerDate().toSecsSinceEpoch(),
              std::stoll(f.repo.git({"log", "-1", "--format=%ct", "v2"})));

    const auto tagsOnly = git::references::list(*module, Subdomain::tags);
    EXPECT_EQ(names(tagsOnly.value()), (std::vector<std::string>{"refs/tags/v1", "refs/tags/v2"}));
    const auto branches = git::references::list(*module, Subdomain::localBranches | Subdomain::remoteBranches);
    // Four local branches and one remote branch; the two tags stay out.
    EXPECT_EQ(branches.value().size(), 5);
}

TEST(References, LinesThatCannotBeRead)
{
    const QString sha(40, u'a');
    // A readable line has seven fields split by six tabs, empty ones included. The fourth case has
    // just four tabs and is refused for that, the others for capital hex digits or for a name that
    // is no branch or tag to list.
    struct Case {
        QString line;
        bool parsed;
    } cases[] = {
        {sha + "\trefs/heads/x\t\t\t\t1700000000 +0100\t", true},
        {sha + "\trefs/heads/x\t\t\t\t\t", true}, // no date: the epoch
        {QString(40, u'A') + "\trefs/heads/x\t\t\t\t\t", false},
        {sha + "\trefs/heads/x\t\t\t", false},
        {sha + "\trefs/stash\t\t\t\t\t", false},
        {sha + "\trefs/notes/commits\t\t\t\t\t", false},
        {sha + "\trefs/remotes/origin/HEAD\t\t\t\t\t", false},
    };
    for (const auto& c : cases) {
        const auto reference = git::references::parseLine(c.line);
        EXPECT_EQ(reference != nullptr, c.parsed) << c.line.toStdString();
    }
    EXPECT_EQ(git::references::parseLine(cases[1].line)->committerDate(), Reference::epoch());
    // parseSha takes capital digits and yields the same id as small ones, unlike parseLine in the
    // third case above.
    EXPECT_EQ(git::references::parseSha(QString(40, u'F')), Sha::fromString(QString(40, u'f')).value());
}

// Section and variable names are git's in any case; a subsection, the branch's name, is not.
TEST(References, UpstreamsOfHandWrittenSectionsAreGits)
{
    TestRepo repo;
    repo.commit("one");
    for (const std::string name : {"Topic", "Other", "plain"}) {
        repo.branch(name);
        // The remote references must exist, so that a missing upstream below can come from the
        // config alone.
        repo.git({"update-ref", "refs/remotes/origin/" + name, "HEAD"});
    }
    // Mixed case in section and variable names must not matter, but "other" is not the branch
    // Other, which therefore gets no upstream. The "plain" section has its first variable on the
    // header line, which git also accepts.
    writeFile(repo.gitDir() + "/config", fileBytes(repo.gitDir() + "/config") +
                                             "[REMOTE \"origin\"]\n\tURL = /nowhere\n\tFetch = +refs/heads/*:refs/remotes/origin/*\n"
                                  "[Branch \"Topic\"]\n\tRemote = origin\n\tMERGE = refs/heads/Topic\n"
                                  "[branch \"other\"]\n\tremote = origin\n\tmerge = refs/heads/Other\n"
                                  "[branch \"plain\"] remote = origin\n\tmerge = refs/heads/plain\n");
    const auto module = moduleOf(repo);
    const auto config = GitConfig::read(QDir(module->gitDirectory()).filePath("config"));
    ASSERT_TRUE(config.ok()) << config.error().description().toStdString();
    const auto storage = git::references::storage(*module, *config.value());
    ASSERT_TRUE(storage.ok()) << storage.error().description().toStdString();
    std::vector<std::string> ours;
    const auto& branches = storage.value()->localBranches();
    // refs is indexed over the whole table, upstreams from the first local branch: if the branches
    // began at 2, the branch at 2 would have upstream 0.
    for (qsizetype i = branches.start; i < branches.end; ++i)
        ours.push_back(storage.value()->refs()[i].toStdString() + " " +
                       storage.value()->upstreams()[i - branches.start].value_or(QString()).toStdString());
    // Byte order puts capitals first, as git's refname sort does: Other, Topic, plain.
    std::sort(ours.begin(), ours.end());
    const auto git = repo.lines({"for-each-ref", "--sort=refname", "--format=%(refname) %(upstream)", "refs/heads"});
    EXPECT_EQ(ours, git);
    // The space at the end is the separator before an empty upstream.
    EXPECT_EQ(git.at(0), "refs/heads/Other ");
    EXPECT_EQ(git.at(1), "refs/heads/Topic refs/remotes/origin/Topic");
}
