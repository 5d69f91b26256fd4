/*
 * Builds a small repository in its constructor and reads its references and stashes through the
 * GitModule opened on it. The order of the steps matters: branches, tags and hand-made references
 * need the first commit, and the stash needs a changed tracked file. Both readers mark the test as
 * failed on an error but return an empty list, so the caller can carry on.
 */
#pragma once

// A repository whose branch, tag and stash names exercise the input controls.

#include "Git/Commands/References/ReadReferences.h"
#include "Git/Commands/Stashes/Stashes.h"
#include "Git/Repository/GitModule.h"
#include "support/ShaText.h"
#include "support/TestRepo.h"
#include "support/TestWaitsHere.h"

#include <gtest/gtest.h>

namespace krel::test {

struct ControlsRepository {
    TestRepo repo;
    std::shared_ptr<krel::GitModule> module;

    ControlsRepository()
    {
        repo.commitFile("a.txt", "one\n", "First commit");
        // Git cannot hold a branch named like a folder of other branches, so no plain "feature" or
        // "fix" may be added here.
        for (const char* branch : { "feature/login", "feature/ui/button", "fix/crash", "main-work" })
            repo.branch(branch);
        repo.tag("v1.0");
        repo.tag("release/v2.0");
        // update-ref writes the remote branch directly, so no remote has to exist or be fetched.
        repo.git({ "update-ref", "refs/remotes/origin/feature/x", "HEAD" });
        repo.git({ "update-ref", "refs/notes/commits", "HEAD" });
        repo.write("a.txt", "two\n");
        repo.stash("Work in progress");
        module = std::make_shared<krel::GitModule>(q(repo.path()), q(repo.gitDir()));
    }

    QList<krel::ReferencePtr> references()
    {
        const auto result
            = testWaitsFor([&] {
                return git::references::list(*module, krel::Subdomain { krel::Subdomain::branches | krel::Subdomain::tags });
            });
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : QList<krel::ReferencePtr> {};
    }

    std::vector<std::shared_ptr<const krel::StashRevision>> stashes()
    {
        const auto result = testWaitsFor([&] { return git::stashes::list(*module); });
        EXPECT_TRUE(result.ok());
        return result.ok() ? result.value() : std::vector<std::shared_ptr<const krel::StashRevision>> {};
    }
};

} // namespace krel::test
