/*
 * Builds real git conflicts in a test repository and works out what git's own merge gives for a
 * chosen side, so the two can be compared. Three versions of each file are committed or stashed on
 * diverging lines, then a merge, cherry-pick or stash pop has to fail. A choice can then be made
 * in every conflict of a parsed file, while the merge-file helpers produce the matching text from
 * the versions or from the index stages.
 */
#include "git/Support/ConflictFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace krel::test {

void makeConflicts(TestRepo& repo, ConflictSource source, const std::vector<ConflictedPath>& files, bool executable)
{
    // One git run stages every file of a version.
    const auto writeVersions = [&](auto version) {
        // The list starts with two entries, so a size above 2 below means that at least one path
        // was added. Only the base can be absent, and a file without one is neither written nor
        // staged in that round.
        std::vector<std::string> add{"add", "--"};
        for (const auto& [path, versions] : files) {
            const std::optional<std::string> content = version(versions);
            if (!content)
                continue;
            repo.write(path, *content);
            // The mode is set between writing and staging, so the version goes into the index as
            // executable.
            if (executable)
                fs::permissions(repo.file(path), fs::perms::owner_exec, fs::perm_options::add);
            add.push_back(path);
        }
        if (add.size() > 2)
            repo.git(add);
    };
    const auto base = [](const ConflictVersions& v) { return v.base; };
    const auto local = [](const ConflictVersions& v) { return std::optional(v.local); };
    const auto remote = [](const ConflictVersions& v) { return std::optional(v.remote); };
    repo.commit("first", {{"other.txt", "o\n"}});
    // With no base at all there would be nothing to commit, so the "first" commit serves as the
    // common ancestor.
    if (std::any_of(files.begin(), files.end(), [](const ConflictedPath& f) { return f.versions.base.has_value(); })) {
        writeVersions(base);
        repo.commit("base", {});
    }
    if (source == ConflictSource::stashPop) {
        // The stash takes the remote versions away and puts the tree back to the base, so the
        // local ones are committed from the same start. Popping then brings the remote side in as
        // theirs.
        writeVersions(remote);
        repo.git({"stash", "push", "-m", "remote"});
        writeVersions(local);
        repo.commit("local", {});
        // ASSERT_NE leaves only this function when it fails; the calling test goes on with the
        // failure recorded.
        ASSERT_NE(repo.tryGit({"stash", "pop"}).exitCode, 0);
        return;
    }
    // The branch has to exist before the local commit, so that both sides start from the base. It
    // gets exactly one commit, which is why picking "side" involves the same three versions as
    // merging it.
    repo.branch("side");
    writeVersions(local);
    repo.commit("local", {});
    repo.checkout("side");
    writeVersions(remote);
    repo.commit("remote", {});
    repo.checkout("main");
    const auto run = source == ConflictSource::merge ? repo.tryGit({"merge", "side"})
                                                     : repo.tryGit({"cherry-pick", "side"});
    ASSERT_NE(run.exitCode, 0);
}

void makeConflict(TestRepo& repo, ConflictSource source, const ConflictVersions& versions, const std::string& path,
                  bool executable)
{
    makeConflicts(repo, source, {{path, versions}}, executable);
}

void chooseInEveryConflict(MergeConflict& conflict, SideChoice choice)
{
    for (const auto& chunk : conflict.chunks) {
        // The cast gives null for chunks of other kinds, which hold no sides to choose from.
        auto* sides = dynamic_cast<MergeConflict::ConflictChunk*>(chunk.get());
        if (!sides)
            continue;
        sides->deselectAllLines();
        if (choice != SideChoice::theirs)
            for (const auto& line : sides->localLines())
                line->select();
        if (choice != SideChoice::ours)
            for (const auto& line : sides->remoteLines())
                line->select();
    }
}

std::string mergeFileOf(const ConflictVersions& versions, SideChoice choice, const std::string& style)
{
    const TempDir folder;
    const std::string base = folder.file("base"), local = folder.file("local"), remote = folder.file("remote");
    writeFile(base, versions.base.value_or(std::string()));
    writeFile(local, versions.local);
    writeFile(remote, versions.remote);
    const char* option = choice == SideChoice::ours ? "--ours" : choice == SideChoice::theirs ? "--theirs" : "--union";
    std::vector<std::string> arguments{"git", "merge-file", "-p", option};
    // "merge" is git's default style and adds no option; "zdiff3" becomes --zdiff3.
    if (style != "merge")
        arguments.push_back("--" + style);
    // git merge-file expects the current file, the base and the other file in this order; swapping
    // the outer two would swap ours and theirs.
    arguments.insert(arguments.end(), {local, base, remote});
    return runProgram(arguments, folder.path()).out;
}

std::string mergeFileOfStages(TestRepo& repo, const std::string& path, SideChoice choice, const std::string& style)
{
    // Stage 1 is the base, 2 ours and 3 theirs, so stage 2 of "f" is read as ":2:f". An add/add
    // conflict has no stage 1; the failed show then counts as an empty base.
    const auto stage = [&](int number) {
        const auto shown = repo.tryGit({"show", ":" + std::to_string(number) + ":" + path});
        return shown.exitCode == 0 ? shown.out : std::string();
    };
    return mergeFileOf({stage(1), stage(2), stage(3)}, choice, style);
}

} // namespace krel::test
