/*
 * Checks the reference name validators, which return the message of the first broken rule or null
 * when a name passes. One table of names and expected messages drives two tests: the first
 * compares the messages of the full and strict variants, the second sets the full variant against
 * git's own verdict and tries to create the names that slip through. The other tests cover
 * unformatted names and names that look like options, which must leave the repository as it was.
 */
#include "Git/Commands/Branches/Branches.h"
#include "Git/Refs/ReferenceNameValidation.h"
#include "git/operations/OperationHelpers.h"
#include "git/queries/QueryHelpers.h"

#include <gtest/gtest.h>

using namespace krel;
using namespace krel::test;

namespace {

struct ReferenceNameCase {
    std::string name;
    const char* full;   // message of the full variant, null when the name passes
    const char* strict; // the same for the strict variant
};

const std::vector<ReferenceNameCase>& referenceNameCases()
{
    // Order of the rules shows in "a..b.", which breaks two of them and is reported for its last
    // character. The variants differ both ways: "a/.b" fails the full one alone, ".a" the strict
    // one alone. "a\x01" "b" is split because a "b" right after the escape would be read as a
    // further hex digit.
    static const std::vector<ReferenceNameCase> cases{
        {"feature/login", nullptr, nullptr},
        {"a.", "Name cannot end with '.'", "Name cannot end with '.'"},
        {"a..b.", "Name cannot end with '.'", "Name cannot end with '.'"},
        {"a..b", "Name cannot contain '..'", "Name cannot contain '..'"},
        {"a~1", "Name cannot contain ASCII control characters '~^'", "Name cannot contain ASCII control characters '~^'"},
        {"a^", "Name cannot contain ASCII control characters '~^'", "Name cannot contain ASCII control characters '~^'"},
        {"a?", "Name cannot contain '?', '*' or '['", "Name cannot contain '?', '*' or '['"},
        {"a*b", "Name cannot contain '?', '*' or '['", "Name cannot contain '?', '*' or '['"},
        {"a[b", "Name cannot contain '?', '*' or '['", "Name cannot contain '?', '*' or '['"},
        {"a@{1}", "Name cannot contain '@{'", "Name cannot contain '@{'"},
        {"@{-1}", "Name cannot contain '@{'", "Name cannot contain '@{'"},
        {"a\\b", "Name cannot contain '\\'", "Name cannot contain '\\'"},
        {"@", "Name cannot be the single '@' character", "Name cannot be the single '@' character"},
        {"a@b", nullptr, nullptr},
        {"/a", "Name cannot begin with '/'", "Name cannot begin with '/'"},
        {"-M", "Name cannot begin with '-'", "Name cannot begin with '-'"},
        {"--force", "Name cannot begin with '-'", "Name cannot begin with '-'"},
        {"a/.b", "Name cannot contain '/.'", nullptr},
        {".a", nullptr, "Name cannot start with '.'"},
        {"a/b.lock", "Name cannot contain '/' and end with '.lock'", "Name cannot end with '.lock'"},
        {"a.lock", nullptr, "Name cannot end with '.lock'"},
        {"a//b", "Name cannot contain multiple '/'", "Name cannot contain multiple '/'"},
        {"http://host", nullptr, nullptr},
        {"a/", nullptr, nullptr},
        {"HEAD", nullptr, nullptr},
        {"a\x01" "b", nullptr, nullptr},
        {"a\tb", nullptr, nullptr},
        {"a b", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    return cases;
}

std::string validationText(const std::optional<QString>& message)
{
    return message ? message->toStdString() : std::string("(passes)");
}

// Names come without hashes, so equal lists mean that no ref was made, removed or renamed.
std::vector<std::string> refNamesOfRepo(TestRepo& repo) { return repo.lines({"for-each-ref", "--format=%(refname)"}); }

} // namespace

TEST(ReferenceNameValidation, UnformattedNamesAlsoRefuseWhatGitFlowCannotPassOn)
{
    // A tab is a control character too, yet it is reported as a space, so that rule comes first.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"my feature", "Name cannot contain spaces"},
        {"a\tb", "Name cannot contain spaces"},
        {"a\x01" "b", "Name cannot contain control characters"},
        {"a:b", "Name cannot contain ':'"},
        {"a..b", "Name cannot contain '..'"},
        {"feature/", "(passes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validationText(isValidUnformattedReferenceName(QString::fromUtf8(c.name))), c.message) << c.name;
    // With the second argument true, ".a" meets the refusal the strict variant gives it.
    EXPECT_EQ(validationText(isValidUnformattedReferenceName(".a", true)), "Name cannot start with '.'");
}

TEST(ReferenceNameValidation, FirstBrokenRuleOfEachVariant)
{
    for (const ReferenceNameCase& c : referenceNameCases()) {
        const QString name = QString::fromStdString(c.name);
        EXPECT_EQ(validationText(isValidReferenceName(name)), c.full ? c.full : "(passes)") << c.name;
        EXPECT_EQ(validationText(isValidReferenceNameStrict(name)), c.strict ? c.strict : "(passes)") << c.name;
    }
}

// git is the oracle: what the dialogs refuse, git refuses too ("@" alone is refused on purpose);
// what they let through and git refuses fails its run with git's message and makes nothing.
TEST(ReferenceNameValidation, AgreesWithGitOrFailsTheRunCleanly)
{
    isolateGitEnvironment();
    TempDir outside;
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const auto before = refNamesOfRepo(repo);
    const auto module = moduleOf(repo);
    for (const ReferenceNameCase& c : referenceNameCases()) {
        // The empty name passes both variants and is left out of the comparison with git.
        if (c.name.empty())
            continue;
        // Runs in a folder without a repository, so "@{-1}" has no earlier branch that --branch
        // could expand it to.
        const RunResult git = runProgram({"git", "check-ref-format", "--branch", c.name}, outside.path());
        const bool gitAccepts = git.exitCode == 0;
        // An empty optional means that no rule was broken.
        const bool weAccept = !isValidReferenceName(QString::fromStdString(c.name));
        if (!weAccept) {
            if (c.name != "@") {
                EXPECT_FALSE(gitAccepts) << c.name;
            }
            continue;
        }
        if (gitAccepts)
            continue;
        // "a b" gets here: the validator lets the space through and git refuses it, so create must
        // fail with git's message.
        const auto created = git::branches::create(*module, QString::fromStdString(c.name),
                                                             qs("refs/heads/main"), false, false, newMonitor());
        ASSERT_FALSE(created.ok()) << c.name;
        EXPECT_NE(created.error().description().toStdString().find("is not a valid branch name"), std::string::npos)
            << c.name << ": " << describe(created);
        EXPECT_EQ(refNamesOfRepo(repo), before) << c.name;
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
    // git branch and git checkout both know "-f" as their force switch, so the name is tried with
    // and without checkout.
    for (const bool checkout : {false, true})
        EXPECT_FALSE(
            git::branches::create(*module, qs("-f"), qs("refs/heads/main"), checkout, false, newMonitor()).ok());
    EXPECT_EQ(refNamesOfRepo(repo), before);
    // The ref list does not tell which branch is checked out, so HEAD is read separately.
    EXPECT_EQ(repo.lines({"symbolic-ref", "--short", "HEAD"}), std::vector<std::string>{"main"});
}
