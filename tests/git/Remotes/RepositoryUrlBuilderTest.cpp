/*
 * Holds the addresses built for a hosted repository against a table of expected ones. A row gives
 * a remote address and, where needed, the server's address and hosting kind; one loop makes a
 * builder from these and compares its seven results, where an empty optional means that no such
 * address exists. Browser addresses are first turned into percent-encoded text, while the two
 * clone addresses are compared as the builder returns them. Separate tests cover the escaping of
 * branch names and the display names of hosting kinds.
 */
#include "Git/Remotes/RepositoryUrlBuilder.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

using Text = std::optional<QString>;

// Uses the fully encoded form because QUrl's default text shows a %20 as a blank, which would hide
// whether the address was escaped. A missing address stays an empty optional, so a row's {}
// matches "no address" and not an address with empty text.
Text encoded(const std::optional<QUrl>& url)
{
    return url ? Text(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

// Rows fill these members by position: three inputs first, then the expected results in the order
// in which the loop checks them. A new member in the middle would shift the columns of the rows
// below.
struct AddressCase {
    QString remote;
    // When given, this address is the root of the web addresses, path included: "/Sub/Path" in the
    // GitLab Server row comes before "Group/App" there and in the https clone address, but not in
    // the ssh one.
    std::optional<QUrl> serverUrl;
    // May be set without a server address, as in the IPv6 row: the host then comes from the ssh
    // remote and the pages use https.
    std::optional<RemoteType> type;
    // All seven share one type, so two swapped columns in a row still compile and show up only as
    // failed comparisons.
    Text web, issues, pulls, create, commit, https, ssh;
};

TEST(RepositoryUrlBuilder, AddressesOfEachHostingKind)
{
    // The project name has a blank, written %20, so the rows built on this root also show that it
    // is neither decoded nor escaped a second time to %2520.
    const QString azure = "https://dev.azure.com/org/My%20Project";
    const QString vs = "https://org.visualstudio.com";
    // Bitbucket Server rows need the most rewriting: "/scm/PROJ/repo.git" drops "scm" and becomes
    // "projects/PROJ/repos/repo", while "~user" becomes "users/user/repos/repo". The ssh address
    // goes back to the short form, with port 7999 even when the remote was an https one. These two
    // rows expect no issue address.
    const QList<AddressCase> cases {
        { "https://github.com/owner/repo.git", {}, {}, "https://github.com/owner/repo",
            "https://github.com/owner/repo/issues", "https://github.com/owner/repo/pulls",
            "https://github.com/owner/repo/compare/feature%2Fx?expand=1", "https://github.com/owner/repo/commit/abc",
            "https://github.com/owner/repo.git", "git@github.com:owner/repo.git" },
        { "git@github.com:owner/repo.git", {}, {}, "https://github.com/owner/repo",
            "https://github.com/owner/repo/issues", "https://github.com/owner/repo/pulls",
            "https://github.com/owner/repo/compare/feature%2Fx?expand=1", "https://github.com/owner/repo/commit/abc",
            "https://github.com/owner/repo.git", "git@github.com:owner/repo.git" },
        { "http://github.com/owner/repo", {}, {}, "http://github.com/owner/repo", "http://github.com/owner/repo/issues",
            "http://github.com/owner/repo/pulls", "http://github.com/owner/repo/compare/feature%2Fx?expand=1",
            "http://github.com/owner/repo/commit/abc", "http://github.com/owner/repo.git",
            "git@github.com:owner/repo" },
        // One path segment: only the ssh alternative.
        { "https://github.com/repo.git", {}, {}, {}, {}, {}, {}, {}, {}, "git@github.com:repo.git" },
        // A self-hosted server without an account is unknown.
        { "https://git.example.com/team/app.git", {}, {}, {}, {}, {}, {}, {}, {}, "git@git.example.com:team/app.git" },
        { "git@bitbucket.org:team/repo.git", {}, {}, "https://bitbucket.org/team/repo",
            "https://bitbucket.org/team/repo/issues", "https://bitbucket.org/team/repo/pull-requests",
            "https://bitbucket.org/team/repo/pull-requests/new?source=feature%2Fx",
            "https://bitbucket.org/team/repo/commits/abc", "https://bitbucket.org/team/repo.git",
            "git@bitbucket.org:team/repo.git" },
        { "https://gitlab.com/g/r.git", {}, {}, "https://gitlab.com/g/r", "https://gitlab.com/g/r/-/issues",
            "https://gitlab.com/g/r/-/merge_requests",
            "https://gitlab.com/g/r/-/merge_requests/new?&merge_request%5Bsource_branch%5D=feature%2Fx",
            "https://gitlab.com/g/r/-/commit/abc", "https://gitlab.com/g/r.git", "git@gitlab.com:g/r.git" },
        // GitLab Server: the account's root, with only scheme and host in lower case.
        { "https://gitlab.corp.example/Group/App.git", QUrl("HTTPS://GitLab.Corp.Example/Sub/Path"),
            RemoteType::GitLabServer, "https://gitlab.corp.example/Sub/Path/Group/App",
            "https://gitlab.corp.example/Sub/Path/Group/App/-/issues",
            "https://gitlab.corp.example/Sub/Path/Group/App/-/merge_requests",
            "https://gitlab.corp.example/Sub/Path/Group/App/-/merge_requests/"
            "new?&merge_request%5Bsource_branch%5D=feature%2Fx",
            "https://gitlab.corp.example/Sub/Path/Group/App/-/commit/abc",
            "https://gitlab.corp.example/Sub/Path/Group/App.git", "git@gitlab.corp.example:Group/App.git" },
        { "https://gitea.example/u/r.git", QUrl("https://gitea.example"), RemoteType::Gitea,
            "https://gitea.example/u/r", "https://gitea.example/u/r/issues", "https://gitea.example/u/r/pulls",
            "https://gitea.example/u/r/compare/feature%2Fx", "https://gitea.example/u/r/commit/abc",
            "https://gitea.example/u/r.git", "git@gitea.example:u/r.git" },
        { "https://bbs.example.com/scm/PROJ/repo.git", QUrl("https://bbs.example.com"), RemoteType::BitbucketServer,
            "https://bbs.example.com/projects/PROJ/repos/repo", {},
            "https://bbs.example.com/projects/PROJ/repos/repo/pull-requests",
            "https://bbs.example.com/projects/PROJ/repos/repo/pull-requests?create&sourceBranch=feature%2Fx",
            "https://bbs.example.com/projects/PROJ/repos/repo/commits/abc",
            "https://bbs.example.com/projects/PROJ/repos/repo.git", "ssh://git@bbs.example.com:7999/PROJ/repo.git" },
        { "ssh://git@bbs.example.com:7999/~user/repo.git", QUrl("https://bbs.example.com"), RemoteType::BitbucketServer,
            "https://bbs.example.com/users/user/repos/repo", {},
            "https://bbs.example.com/users/user/repos/repo/pull-requests",
            "https://bbs.example.com/users/user/repos/repo/pull-requests?create&sourceBranch=feature%2Fx",
            "https://bbs.example.com/users/user/repos/repo/commits/abc",
            "https://bbs.example.com/users/user/repos/repo.git", "ssh://git@bbs.example.com:7999/~user/repo.git" },
        // Four or more ":" make an IPv6 literal, written in brackets.
        { "ssh://git@[fe80::1:2:3]/owner/repo.git", {}, RemoteType::GitHubEnterprise,
            "https://[fe80::1:2:3]/owner/repo", "https://[fe80::1:2:3]/owner/repo/issues",
            "https://[fe80::1:2:3]/owner/repo/pulls", "https://[fe80::1:2:3]/owner/repo/compare/feature%2Fx?expand=1",
            "https://[fe80::1:2:3]/owner/repo/commit/abc", "https://[fe80::1:2:3]/owner/repo.git",
            "git@fe80::1:2:3:owner/repo.git" },
        // Azure DevOps over https and ssh give the same addresses.
        { "https://dev.azure.com/org/My%20Project/_git/Repo", {}, {}, azure + "/_git/Repo", azure + "/Repo/_workitems",
            azure + "/_git/Repo/pullrequests", azure + "/_git/Repo/pullrequestcreate?sourceRef=feature%2Fx",
            azure + "/_git/Repo/commit/abc", azure + "/_git/Repo", "git@ssh.dev.azure.com:v3/org/My%20Project/Repo" },
        { "git@ssh.dev.azure.com:v3/org/My%20Project/Repo", {}, {}, azure + "/_git/Repo", azure + "/Repo/_workitems",
            azure + "/_git/Repo/pullrequests", azure + "/_git/Repo/pullrequestcreate?sourceRef=feature%2Fx",
            azure + "/_git/Repo/commit/abc", azure + "/_git/Repo", "git@ssh.dev.azure.com:v3/org/My%20Project/Repo" },
        { "https://dev.azure.com/org/repo", {}, {}, {}, {}, {}, {}, {}, {}, {} },
        // The collection belongs to the page, issue and list addresses only.
        { "https://org.visualstudio.com/DefaultCollection/Proj/_git/Repo", {}, {},
            vs + "/DefaultCollection/Proj/_git/Repo", vs + "/DefaultCollection/Proj/Repo/_workitems",
            vs + "/DefaultCollection/Proj/_git/Repo/pullrequests",
            vs + "/Proj/_git/Repo/pullrequestcreate?sourceRef=feature%2Fx", vs + "/Proj/_git/Repo/commit/abc",
            vs + "/Proj/_git/Repo", "org@vs-ssh.visualstudio.com:v3/org/Proj/Repo" },
        { "https://org.visualstudio.com/Proj/_git/Repo", {}, {}, vs + "/Proj/_git/Repo", vs + "/Proj/Repo/_workitems",
            vs + "/Proj/_git/Repo/pullrequests", vs + "/Proj/_git/Repo/pullrequestcreate?sourceRef=feature%2Fx",
            vs + "/Proj/_git/Repo/commit/abc", vs + "/Proj/_git/Repo", "org@vs-ssh.visualstudio.com:v3/org/Proj/Repo" },
    };
    // Only EXPECT checks are used here, so a wrong address does not hide the results of later
    // rows, and the remote printed with a failure tells which row it belongs to.
    for (const AddressCase& c : cases) {
        // Made afresh for each row from that row's three inputs, so no state passes from one
        // hosting kind to the next.
        const RepositoryUrlBuilder builder(RepositoryUrl(c.remote), c.serverUrl, c.type);
        const std::string name = c.remote.toStdString();
        EXPECT_EQ(encoded(builder.websiteUrl()), c.web) << name;
        EXPECT_EQ(encoded(builder.issuesUrl()), c.issues) << name;
        EXPECT_EQ(encoded(builder.pullRequestsUrl()), c.pulls) << name;
        // The branch has a slash on purpose: it must arrive as "feature%2Fx", since a plain slash
        // would split the name into two path segments in the compare addresses.
        EXPECT_EQ(encoded(builder.createPullRequestUrl("feature/x")), c.create) << name;
        // The id goes into the address as given, here just "abc". Both Bitbucket kinds expect
        // "commits/abc", the other kinds with a commit page "commit/abc".
        EXPECT_EQ(encoded(builder.commitUrl("abc")), c.commit) << name;
        // Compared without the encoding helper, as clone addresses are plain text: the ssh form
        // "git@host:path" is not a URL that QUrl could carry.
        EXPECT_EQ(builder.httpsCloneUrl(), c.https) << name;
        EXPECT_EQ(builder.sshCloneUrl(), c.ssh) << name;
    }
}

// In "fix/größe 2" the slash becomes %2F and the blank %20, while ö and ß stay because they count
// as letters, and 2 because it is a digit. An ASCII-only rule would escape the two letters as
// well.
TEST(RepositoryUrlBuilder, BranchesKeepOnlyLettersMarksAndDigits)
{
    // Server address and hosting kind can be left out: the host github.com is enough to get
    // GitHub's compare page.
    const RepositoryUrlBuilder builder(RepositoryUrl("https://github.com/o/r.git"));
    // Decoded text still shows %2F, because a decoded slash would change the path's segments. The
    // name is read with fromUtf8 as it holds non-ASCII letters.
    EXPECT_EQ(builder.createPullRequestUrl(QString::fromUtf8("fix/größe 2"))->toString().toStdString(),
        "https://github.com/o/r/compare/fix%2Fgröße 2?expand=1"); // shown decoded: the blank was %20
}

// The names are compared to the letter: "VisualStudio" is one word, and an unknown kind has an
// empty name instead of a placeholder.
TEST(RemoteTypeNames, DisplayNames)
{
    EXPECT_EQ(displayName(RemoteType::GitHubEnterprise), "GitHub Enterprise Server");
    EXPECT_EQ(displayName(RemoteType::VisualStudio), "VisualStudio");
    EXPECT_EQ(displayName(RemoteType::Unknown), "");
}

} // namespace
