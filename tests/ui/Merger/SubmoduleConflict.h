#pragma once

// A superproject whose submodule "sub" main and "feature" each moved to a commit of their own, then
// merged: the one conflict is the submodule's.

#include "support/TestRepo.h"

#include <string>

namespace krel::test {

struct SubmoduleConflict {
    TestRepo library;
    TestRepo repo;
    // The submodule's commit each side records; the submodule is left detached on feature's.
    std::string mainSide;
    std::string featureSide;

    SubmoduleConflict()
    {
        library.commitFile("s", "base\n", "base");
        repo.commitFile("a", "a\n", "first");
        repo.addSubmodule(library.path(), "sub");
        repo.commit("add sub");
        TestRepo sub = submodule();
        const std::string base = sub.revParse("HEAD");
        repo.branch("feature");
        mainSide = sub.commitFile("s", "main\n", "main's library");
        repo.git({"add", "sub"});
        repo.commit("sub on main");
        repo.checkout("feature");
        sub.git({"checkout", "-q", base});
        featureSide = sub.commitFile("s", "feature\n", "feature's library");
        repo.git({"add", "sub"});
        repo.commit("sub on feature");
        repo.checkout("main");
        repo.tryGit({"merge", "feature"});
    }
    TestRepo submodule() { return TestRepo::at(repo.file("sub")); }
};

} // namespace krel::test
