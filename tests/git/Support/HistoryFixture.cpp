/*
 * Builds a fixed history by running git step by step in the constructor, each commit resting on
 * the files left by the one before. The library gets its commit first because a submodule entry
 * has to record one.
 */
#include "git/Support/HistoryFixture.h"

#include <filesystem>

namespace krel::test {

HistoryFixture::HistoryFixture()
{
    library.commit("library", {{"lib.txt", "lib\n"}});
    const std::string lines = "one\ntwo\nthree\nfour\nfive\nsix\n";
    repo.commit("root", {{"a.txt", "a\n"},
                         {"dir/b c.txt", "b\n"},
                         {"ünï.txt", "u\n"},
                         {"new\nline.txt", "n\n"},
                         {"tab\there.txt", "t\n"},
                         {"old.txt", lines}});
    repo.git({"update-index", "--chmod=+x", "a.txt"});
    repo.commit("executable and more", {{"dir/sub/deep.txt", "d\n"}, {"Zeta.txt", "z\n"}});
    repo.addSubmodule(library.path(), "lib");
    repo.commit("submodule");
    // moved/new.txt gets the very text old.txt had, so git can pair the two as a rename.
    repo.remove("old.txt");
    repo.remove("ünï.txt");
    repo.commit("move and delete", {{"moved/new.txt", lines}, {"dir/b c.txt", "b\nchanged\n"}});
    repo.branch("side");
    repo.checkout("side");
    // The two branches touch different files, so the merge needs no conflict resolved.
    repo.commit("side change", {{"side.txt", "s\n"}, {"moved/new.txt", lines + "seven\n"}});
    repo.checkout("main");
    repo.commit("main change", {{"a.txt", "a\nmore\n"}});
    repo.merge({"side"}, "merge side");
    // create_symlink fails on an existing path, so the regular file goes first; the same name then
    // changes its type.
    std::filesystem::remove(repo.file("Zeta.txt"));
    std::filesystem::create_symlink("a.txt", repo.file("Zeta.txt"));
    std::filesystem::create_symlink("a.txt", repo.file("link"));
    repo.commit("links");
}

std::vector<std::string> HistoryFixture::commits() { return repo.lines({"rev-list", "HEAD"}); }

} // namespace krel::test
