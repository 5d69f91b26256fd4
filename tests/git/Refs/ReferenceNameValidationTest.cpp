/*
 * Checks the rules for names of branches, tags, remotes and new folders, both by the exact message
 * shown and, for references, by asking git whether it agrees. The checks return the broken rule as
 * text and nothing when the name passes. One table of names serves the message test and the
 * comparison with git; later tests add what depends on a repository, such as references already
 * there and file system limits. Tests that create references clean up after each case, as
 * leftovers would change the answer for the next.
 */
#include "Git/Commands/Branches/Branches.h"
#include "Git/Refs/NewNameCheck.h"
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
        {"a~1", "Name cannot contain '~' or '^'"},
        {"a^", "Name cannot contain '~' or '^'"},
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

// Gives a passing name a text of its own, so that expected and actual compare as strings and a
// failure prints readably.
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

// A prefix is judged by what can still follow it: "feature/" passes although a whole name may not
// end with '/', while "rel.lock/" fails because no continuation can mend the part before the
// slash.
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
    // Inside a repository git would expand "@{-1}" to the previously checked-out branch, so its
    // verdict would depend on the repository's history.
    TempDir outside;
    for (const ReferenceNameCase& c : referenceNameCases()) {
        // The empty name passes our check, as nothing has been typed yet, but git refuses it.
        if (c.name.empty() || c.name == "@")
            continue;
        const RunResult git = runProgram({"git", "check-ref-format", "--branch", c.name}, outside.path());
        // An empty result means the name is valid, hence the negation.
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
    // A failed result alone would not show that nothing happened, so the reference names and the
    // checked-out branch are compared as well.
    EXPECT_EQ(refNamesOfRepo(repo), before);
    EXPECT_EQ(repo.lines({"symbolic-ref", "--short", "HEAD"}), std::vector<std::string>{"main"});
}

// git is the oracle of the whole check of a new name: creating the branch and the tag in a real
// repository succeeds exactly when the check lets the name through, the file system's limits on a
// part and on the whole path and the references already there included.
TEST(NewReferenceName, PassesExactlyWhatGitCreates)
{
    // 17 parts of 241 bytes with their slashes plus "end" make 4100 bytes. Each part stays under
    // the limit for a part, so only the length of the whole path can refuse it.
    const std::string longPath = [] {
        std::string path;
        for (int part = 0; part < 17; ++part)
            path += std::string(240, 'p') + "/";
        return path + "end";
    }();
    // The last part may hold 250 bytes and not 255, because git first writes a reference to a file
    // with ".lock" added, five bytes more. Parts before it are plain folders and may use all 255.
    // "timing-10" beside "timing-1" shows that a shared beginning is no conflict; only a '/' right
    // after the existing name makes one.
    const struct {
        std::string name;
        std::string existing; // a branch and a tag made first, empty for none
        const char* message;
    } cases[] = {
        {"rel-\xc3\xbc\xe2\x9c\x93", "", nullptr},
        {"timing-1/x", "timing-1", "Name cannot go inside 'timing-1', which exists"},
        {"a", "a/b", "Name cannot be the folder of 'a/b', which exists"},
        {"a/c", "a/b", nullptr},
        {"timing-10", "timing-1", nullptr},
        {std::string(300, 'b'), "", "Name is too long: a part between '/' can hold at most 250 bytes"},
        {std::string(250, 'b'), "", nullptr},
        {std::string(251, 'b'), "", "Name is too long: a part between '/' can hold at most 250 bytes"},
        // Two bytes each: the limit counts bytes, not characters.
        {[] { std::string name; for (int i = 0; i < 130; ++i) name += "\xc3\xbc"; return name; }(), "",
         "Name is too long: a part between '/' can hold at most 250 bytes"},
        {std::string(255, 'f') + "/x", "", nullptr},
        {std::string(256, 'f') + "/x", "", "Name is too long: a part between '/' can hold at most 255 bytes"},
        {longPath, "", "Name is too long for a path in this repository's folder"},
        {"x/", "", "Name cannot end with '/'"},
        {"a~b", "", "Name cannot contain '~' or '^'"},
    };
    TestRepo repo;
    repo.commit("base", {{"a.txt", "a\n"}});
    const QString gitDirectory = QString::fromStdString(repo.path() + "/.git");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        if (!c.existing.empty()) {
            repo.git({"branch", c.existing});
            repo.git({"tag", c.existing});
        }
        // Branches and tags live under separate prefixes, so each kind is checked against its own
        // references only.
        for (const char* kind : {"branch", "tag"}) {
            const std::string prefix = std::string("refs/") + (kind == std::string("branch") ? "heads/" : "tags/");
            ReferenceSite site{QString::fromStdString(prefix), gitDirectory, {}, {}};
            // Has to be read before git creates the name below, or the name would be found among
            // the existing ones.
            for (const std::string& line : repo.lines({"for-each-ref", "--format=%(refname)", prefix}))
                site.existingReferences.append(QString::fromStdString(line));
            const auto problem = newReferenceNameProblem(QString::fromUtf8(c.name.c_str()), site);
            EXPECT_EQ(validationText(problem), c.message ? c.message : "(passes)") << kind;
            const bool created = repo.tryGit({kind, c.name}).exitCode == 0;
            // Ties the check to git in both directions: refusing a name git would create fails the
            // test just as passing one git rejects does.
            EXPECT_EQ(created, !problem) << kind;
            if (created)
                repo.git({"update-ref", "-d", prefix + c.name});
        }
        // "a/b" is the existing name in two cases in a row, and creating it the second time would
        // fail if it were still there.
        if (!c.existing.empty()) {
            repo.git({"branch", "-D", c.existing});
            repo.git({"tag", "-d", c.existing});
        }
    }
}

// The folder a clone, worktree or submodule makes: git's own ".git" in any case and the file
// system's limits are refused, as git would fail on them after starting.
TEST(NewFolder, RefusesGitsOwnFolderAndWhatTheFileSystemCannotHold)
{
    // Only a whole part equal to ".git" is refused, so ".gitx" passes, and so does a leading '-',
    // which a reference may not have. No ".lock" is added to a folder, so its last part may use
    // all 255 bytes. The final path has 17 parts of 251 bytes with their slashes, 4267 in all, and
    // breaks only the limit on the whole.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/r/libs/x", nullptr},
        {"/r/.git/x", "No folder on the path can be named '.git'"},
        {"/r/.git", "No folder on the path can be named '.git'"},
        {"/r/libs/.GIT", "No folder on the path can be named '.git'"},
        {"/r/.gitx", nullptr},
        {"/r/" + std::string(256, 'n'), "A folder name can hold at most 255 bytes"},
        {"/r/" + std::string(255, 'n'), nullptr},
        {"/r/-x", nullptr},
        {"/r/x ", "A folder name cannot begin or end with a space"},
        {[] { std::string path; for (int part = 0; part < 17; ++part) path += "/" + std::string(250, 'p'); return path; }(),
         "The path can hold at most 4095 bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validationText(newFolderProblem(QString::fromStdString(c.path))), c.message ? c.message : "(passes)")
            << c.path.substr(0, 40);
}

// A name git keeps inside a longer reference is told the rule it breaks itself, not the one the
// longer reference breaks because of it.
TEST(NewReferenceName, APartIsToldItsOwnRule)
{
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"x/", "Name cannot end with '/'"},
        {"-x", "Name cannot begin with '-'"},
        {"a~b", "Name cannot contain '~' or '^'"},
        {"origin", "(passes)"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // Inside the longer reference "x/" would show up as a double slash, and "-x" would break
        // no rule on beginnings, since the reference begins with "refs". The typed part therefore
        // has to be checked by itself too.
        EXPECT_EQ(validationText(typedReferencePartProblem(typed, "refs/remotes/" + typed + "/HEAD")), c.message)
            << c.typed;
    }
}
