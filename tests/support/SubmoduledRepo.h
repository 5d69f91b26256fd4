#pragma once

// A superproject whose submodule comes from a repository of its own, both committed.

#include "support/TestRepo.h"

#include <QScopeGuard>

#include <cstdlib>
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

    // Commits a newer library commit in the superproject that the submodule has not fetched.
    std::string recordUnfetchedCommit()
    {
        const std::string recorded = library.commit("newer library", {{"lib.txt", "newer\n"}});
        repo.git({"update-index", "--cacheinfo", "160000," + recorded + "," + path});
        repo.git({"commit", "-q", "-m", "record the newer library"});
        return recorded;
    }

    std::string path;
    TestRepo library;
    TestRepo repo;
};

// git updates submodules from a local folder only when told to, as the tests' libraries are.
inline auto allowLocalSubmoduleClones()
{
    setenv("GIT_CONFIG_COUNT", "1", 1);
    setenv("GIT_CONFIG_KEY_0", "protocol.file.allow", 1);
    setenv("GIT_CONFIG_VALUE_0", "always", 1);
    return qScopeGuard([] {
        for (const char* name : {"GIT_CONFIG_COUNT", "GIT_CONFIG_KEY_0", "GIT_CONFIG_VALUE_0"})
            unsetenv(name);
    });
}

} // namespace krel::test
