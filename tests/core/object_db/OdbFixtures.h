#pragma once

// Shared helpers of the object database tests: what git says about a repository's objects.

#include "support/TestRepo.h"
#include "utils/oid.h"

#include <string>
#include <vector>

namespace krel::test {

struct GitObject {
    std::string id;
    std::string type;
    std::string content;
};

// Every object of the repository (alternates included), as `git cat-file --batch` prints it.
std::vector<GitObject> allObjectsFromGit(TestRepo& repo);

// Fails the test unless the core reads every object exactly as git does.
void expectCoreReadsLikeGit(TestRepo& repo);

// Fails the test unless the pack headers alone tell the kind of every object as git does; every
// object must be packed.
void expectPackedKindsLikeGit(TestRepo& repo);

// Content that deflate cannot shrink.
std::string incompressible(size_t size, uint32_t seed = 1);

bt::Oid oid(const std::string& hex);

} // namespace krel::test
