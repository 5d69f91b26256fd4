/*
 * Turns what git reports about a scratch repository into the model's own types, so that tests can
 * pass them to commands and compare results.
 */
#include "QueryHelpers.h"

#include "GitValues/Sha.h"

namespace krel::test {

std::string gitRevParse(const std::string& dir, const std::string& arg)
{
    std::string out = runProgram({"git", "rev-parse", arg}, dir).out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::shared_ptr<::GitModule> moduleOf(TestRepo& repo)
{
    // Asks git for the top folder because it prints the path with symbolic links resolved.
    return std::make_shared<::GitModule>(qs(gitRevParse(repo.path(), "--show-toplevel")), qs(repo.gitDir()));
}

std::vector<std::string> shaTexts(const std::vector<::Sha>& shas)
{
    std::vector<std::string> out;
    for (const ::Sha& sha : shas)
        out.push_back(sha.hexString().toStdString());
    return out;
}

::Sha shaOf(TestRepo& repo, const std::string& rev) { return *::Sha::fromString(qs(repo.revParse(rev))); }

::Reference localBranch(TestRepo& repo, const std::string& name)
{
    // For "main" the full name is "refs/heads/main".
    return ::Reference(shaOf(repo, name), qs("refs/heads/" + name), qs(name));
}

} // namespace krel::test
