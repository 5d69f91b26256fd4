/*
 * Turns what git reports about a test repository into the model's own values, with rev-parse
 * resolving the names, so tests can compare results against git's own answer.
 */
#include "git/Support/QueryHelpers.h"

#include "GitValues/Sha.h"

namespace krel::test {

std::string gitRevParse(const std::string& dir, const std::string& arg)
{
    std::string out = runProgram({"git", "rev-parse", arg}, dir).out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::shared_ptr<krel::GitModule> moduleOf(TestRepo& repo)
{
    // The top level comes from git rather than from repo.path(), so the module gets the path in
    // the form git reports.
    return std::make_shared<krel::GitModule>(qs(gitRevParse(repo.path(), "--show-toplevel")), qs(repo.gitDir()));
}

std::vector<std::string> shaTexts(const std::vector<krel::Sha>& shas)
{
    std::vector<std::string> out;
    for (const krel::Sha& sha : shas)
        out.push_back(sha.hexString().toStdString());
    return out;
}

krel::Sha shaOf(TestRepo& repo, const std::string& rev) { return *krel::Sha::fromString(qs(repo.revParse(rev))); }

krel::Reference localBranch(TestRepo& repo, const std::string& name)
{
    return krel::Reference(shaOf(repo, name), qs("refs/heads/" + name), qs(name));
}

} // namespace krel::test
