#include "Git/Commands/Branches/Branches.h"
#include "Git/Refs/ReferenceNameValidation.h"
#include "git/Support/OperationHelpers.h"
#include "git/Support/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

struct ReferenceNameCase {
    std::string name;
    const char* message; // the first broken rule, null when the name passes
};

const std::vector<ReferenceNameCase>& referenceNameCases()
{
    static const std::vector<ReferenceNameCase> cases{
        {"feature/login", nullptr},
        {"a.", "Name cannot end with '.'"},
        {"a..b.", "Name cannot contain '..'"},
        {"a..b", "Name cannot contain '..'"},
        {"a~1", "Name cannot contain ASCII control characters '~^'"},
        {"a^", "Name cannot contain ASCII control characters '~^'"},
        {"a?", "Name cannot contain '?', '*' or '['"},
        {"a*b", "Name cannot contain '?', '*' or '['"},
        {"a[b", "Name cannot contain '?', '*' or '['"},
        {"a@{1}", "Name cannot contain '@{'"},
        {"@{-1}", "Name cannot contain '@{'"},
        {"a\\b", "Name cannot contain '\\'"},
        {"@", "Name cannot be the single '@' character"},
        {"a@b", nullptr},
        {"/a", "Name cannot begin with '/'"},
        {"-M", "Name cannot begin with '-'"},
        {"--force", "Name cannot begin with '-'"},
        {"a/.b", "No part of a name between '/' can begin with '.'"},
        {".a", "No part of a name between '/' can begin with '.'"},
        {"a/b.lock", "No part of a name between '/' can end with '.lock'"},
        {"a.lock", "No part of a name between '/' can end with '.lock'"},
        {"a.lock/b", "No part of a name between '/' can end with '.lock'"},
        {"a.lockb", nullptr},
        {"a.LOCK", nullptr},
        {"a//b", "Name cannot contain multiple '/'"},
        {"http://host", "Name cannot contain ':'"},
        {"a/", "Name cannot end with '/'"},
        {"HEAD", "Name cannot be 'HEAD'"},
        {"a\x01" "b", "Name cannot contain control characters"},
        {"a\x7f" "b", "Name cannot contain control characters"},
        {"a\tb", "Name cannot contain spaces"},
        {"a b", "Name cannot contain spaces"},
        {"a:b", "Name cannot contain ':'"},
        {"caf\xc3\xa9/\xc2\xa0x", nullptr},
        {"", nullptr},
    };
    return cases;
}

std::string validationText(const std::optional<QString>& message)
{
    return message ? message->toStdString() : std::string("(passes)");
}

std::vector<std::string> refNamesOfRepo(TestRepo& repo) { return repo.lines({"for-each-ref", "--format=%(refname)"}); }

} // namespace

TEST(ReferenceNameValidation, FirstBrokenRule)
{
    for (const ReferenceNameCase& c : referenceNameCases())
        EXPECT_EQ(validationText(isValidReferenceName(QString::fromUtf8(c.name.c_str()))),
                  c.message ? c.message : "(passes)")
            << c.name;
}

TEST(ReferenceNameValidation, PrefixesPassWhenANameUnderThemCan)
{
    const struct {
        const char* prefix;
        const char* message;
    } cases[] = {
        {"feature/", "(passes)"},
        {"v", "(passes)"},
        {"", "(passes)"},
        {"rel.lock/", "No part of a name between '/' can end with '.lock'"},
        {"feature//", "Name cannot contain multiple '/'"},
        {"my feature/", "Name cannot contain spaces"},
        {"-f/", "Name cannot begin with '-'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validationText(isValidReferencePrefix(QString::fromUtf8(c.prefix))), c.message) << c.prefix;
}

// git is the oracle: a name is refused while typed exactly when git would refuse it as a branch
// ("@" alone, which git reads as HEAD, is refused on purpose).
TEST(ReferenceNameValidation, AgreesWithGit)
{
    isolateGitEnvironment();
    TempDir outside;
    for (const ReferenceNameCase& c : referenceNameCases()) {
        if (c.name.empty() || c.name == "@")
            continue;
        const RunResult git = runProgram({"git", "check-ref-format", "--branch", c.name}, outside.path());
        EXPECT_EQ(!isValidReferenceName(QString::fromUtf8(c.name.c_str())), git.exitCode == 0) << c.name;
    }
}

TEST(ReferenceNameValidation, NamesLikeOptionsNeverBecomeOptions)
{
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    repo.branch("feature");
    const auto module = moduleOf(repo);
    const auto before = refNamesOfRepo(repo);
    // "-M" after the old name once renamed the checked-out branch to "feature".
    EXPECT_FALSE(git::branches::rename(*module, qs("feature"), qs("-M"), newMonitor()).ok());
    for (const bool checkout : {false, true})
        EXPECT_FALSE(
            git::branches::create(*module, qs("-f"), qs("refs/heads/main"), checkout, false, newMonitor()).ok());
    EXPECT_EQ(refNamesOfRepo(repo), before);
    EXPECT_EQ(repo.lines({"symbolic-ref", "--short", "HEAD"}), std::vector<std::string>{"main"});
}
