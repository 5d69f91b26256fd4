/*
 * Builds the repository through git commands, each leaning on the refs, files and checked-out
 * branch that earlier ones left, so their order matters. library and origin need their commits
 * first, since repo then fetches from one and adds the other as a submodule.
 */
#include "git/Support/RepositoryFixture.h"

namespace krel::test {

RichRepository::RichRepository()
{
    library.commit("library", {{"lib.c", "int lib;\n"}});
    origin.commit("base", {{"a.txt", "a\n"}});
    origin.commit("second", {{"a.txt", "a\nb\n"}});

    repo.git({"remote", "add", "origin", origin.path()});
    repo.git({"fetch", "-q", "origin"});
    repo.git({"checkout", "-q", "-b", "main", "origin/main"});
    repo.git({"branch", "-q", "--set-upstream-to=origin/main", "main"});
    repo.git({"remote", "set-head", "origin", "main"});
    repo.commit("mailmap", {{".mailmap", "Mapped Name <mapped@krel.invalid> Krel Test <test@krel.invalid>\n"}});
    repo.commit("ahead", {{"b.txt", "b\n"}});
    repo.branch("feature9");
    repo.branch("feature10");
    repo.checkout("feature10");
    repo.commit("on feature10", {{"c.txt", "c\n"}});
    repo.checkout("main");
    repo.merge({"feature10"}, "merge feature10");
    repo.tag("v1");
    repo.annotatedTag("v2", "release two", "feature9");
    repo.addSubmodule(library.path(), "lib");
    repo.commit("add submodule");
    repo.write("a.txt", "stash one\n");
    repo.stash("first stash");
    repo.write("b.txt", "stash two\n");
    repo.stash("second stash");
    // The linked worktree lies outside repo's own folder, so it does not turn up there as an
    // untracked directory.
    worktree = outside.file("linked");
    repo.addWorktree(worktree, "linked-branch");
}

} // namespace krel::test
