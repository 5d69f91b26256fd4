#pragma once

// A superproject whose submodule comes from a repository of its own, both committed.

#include "support/TestRepo.h"

#include <string>

namespace krel::test {

struct SubmoduledRepo {
    explicit SubmoduledRepo(std::string submodulePath) : path(std::move(submodulePath))
    {
        library.commit("library", {{"lib.txt", "lib\n"}});
        repo.commit("base", {{"a.txt", "a\n"}});
        repo.addSubmodule("file://" + library.path(), path);
        repo.commit("add submodule");
    }

    // Commits inside the submodule that the superproject does not record.
    void moveSubmodule(int commits)
    {
        TestRepo submodule = TestRepo::at(repo.file(path));
        for (int i = 1; i <= commits; ++i)
            submodule.git({"commit", "-q", "--allow-empty", "-m", "moved " + std::to_string(i)});
    }

    std::string path;
    TestRepo library;
    TestRepo repo;
};

} // namespace krel::test
