/*
 * Covers the parsing of remote addresses into their parts, the reading of remotes from
 * configuration sections, the matching of remotes to accounts, and equality. RepositoryUrl is
 * tested first on its own, since a Remote carries one and its host, user and port take part in
 * choosing the account. Remote::readRemotes is then given hand-made sections and accounts, and the
 * last test builds Remote objects directly.
 */
#include "Git/Remotes/Remote.h"

#include <gtest/gtest.h>

using namespace krel;

namespace {

using P = NetworkProtocol;
using T = RemoteType;
using OS = std::optional<QString>;

} // namespace

TEST(RepositoryUrl, ParsesRemoteUrlForms)
{
    const struct {
        QString text;
        // Plain http is reported as Https as well. Local paths and file addresses have no
        // protocol, though they still give a slug and a name.
        std::optional<P> protocol;
        OS host;
        // The user of an scp-like address is not reported and is left out of the rebuilt address
        // as well, whereas https keeps it.
        OS user;
        T type;
        // The path without its leading slash and its .git ending: "/srv/git/repo.git" gives
        // "srv/git/repo". In the scp-like form a further colon becomes a slash, so
        // "team:project/repo.git" gives "team/project/repo".
        OS slug;
        OS name;
        OS urlString;
    } cases[] = {
        {"git@github.com:owner/repo.git", P::Ssh, "github.com", {}, T::GitHub, "owner/repo", "repo",
         "ssh://github.com/owner/repo.git"},
        {"git@host.example:team:project/repo.git", P::Ssh, "host.example", {}, T::Unknown, "team/project/repo", "repo",
         "ssh://host.example/team/project/repo.git"},
        {"ssh://git@gitlab.com:2222/project/repo.git", P::Ssh, "gitlab.com", {}, T::GitLab, "project/repo", "repo",
         "ssh://git@gitlab.com:2222/project/repo.git"},
        {"https://jane@bitbucket.org/owner/repo.git", P::Https, "bitbucket.org", "jane", T::Bitbucket, "owner/repo",
         "repo", "https://jane@bitbucket.org/owner/repo.git"},
        {"http://example.com/owner/repo", P::Https, "example.com", {}, T::Unknown, "owner/repo", "repo",
         "http://example.com/owner/repo"},
        {"SSH://git@github.com/owner/repo.git", {}, "github.com", "git", T::GitHub, "owner/repo", "repo",
         "SSH://git@github.com/owner/repo.git"},
        {"https://GitHub.com", P::Https, "github.com", {}, T::GitHub, "", {}, "https://GitHub.com"},
        {"/srv/git/repo.git", {}, {}, {}, T::Unknown, "srv/git/repo", "repo", "/srv/git/repo.git"},
        {"file:///srv/git/repo.git", {}, {}, {}, T::Unknown, "srv/git/repo", "repo", "file:///srv/git/repo.git"},
        {"git@ssh.dev.azure.com:v3/org/project/repo", P::Ssh, "ssh.dev.azure.com", {}, T::Azure, "v3/org/project/repo",
         "repo", "ssh://ssh.dev.azure.com/v3/org/project/repo"},
        {"https://org@dev.azure.com/org/project/_git/repo", P::Https, "dev.azure.com", "org", T::Azure,
         "org/project/_git/repo", "repo", "https://org@dev.azure.com/org/project/_git/repo"},
        {"org@vs-ssh.visualstudio.com:v3/org/project/repo", P::Ssh, "org.visualstudio.com", {}, T::VisualStudio,
         "v3/org/project/repo", "repo", "ssh://org.visualstudio.com/v3/org/project/repo"},
        {"https://org.visualstudio.com/project/_git/repo", P::Https, "org.visualstudio.com", {}, T::VisualStudio,
         "project/_git/repo", "repo", "https://org.visualstudio.com/project/_git/repo"},
        // Option-like text is never a remote URL.
        {"--upload-pack=touch /tmp/x", {}, {}, {}, T::Unknown, {}, {}, {}},
        {"-oProxyCommand=x", {}, {}, {}, T::Unknown, {}, {}, {}},
        {"", {}, {}, {}, T::Unknown, {}, {}, {}},
        {"https://exa mple.com/a", {}, {}, {}, T::Unknown, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const RepositoryUrl url(c.text);
        // The raw text is kept even when nothing could be parsed from it.
        EXPECT_EQ(url.rawUrlString(), c.text);
        EXPECT_EQ(url.networkProtocol(), c.protocol);
        EXPECT_EQ(url.host(), c.host);
        EXPECT_EQ(url.username(), c.user);
        EXPECT_EQ(url.remoteType(), c.type);
        EXPECT_EQ(url.slug(), c.slug);
        EXPECT_EQ(url.repositoryName(), c.name);
        EXPECT_EQ(url.urlString(), c.urlString);
        EXPECT_EQ(url.url().has_value(), c.urlString.has_value());
    }
    EXPECT_EQ(RepositoryUrl("ssh://git@gitlab.com:2222/p/r.git").url()->port(), 2222);
    const RepositoryUrl withGit("https://github.com/o/r.git"), without("https://github.com/o/r");
    // Equality goes by the address as written, so a .git ending makes two addresses unequal
    // although their slugs agree.
    EXPECT_NE(withGit, without);
    EXPECT_EQ(withGit.slug(), without.slug());
}

TEST(Remote, ReadsRemoteSectionsSortedWithTheirAccounts)
{
    const RemoteAccount jane{nullptr, T::GitHub, QUrl("https://github.com"), "Jane", "github.com"};
    const RemoteAccount bob{nullptr, T::GitHub, QUrl("https://github.com"), "bob", "github.com"};
    // Six sections of which three survive: the one without a url, the one with an empty name and
    // the branch section are skipped.
    const QList<GitConfigSection> config = {
        {"remote", "origin10", {{"url", "https://jane@github.com/o/r.git"}}},
        {"remote", "Origin2", {{"url", "https://x.example/first"}, {"url", "git@github.com:o/r.git"},
                               {"disableimplicitfetch", "true"}}},
        {"remote", "noUrl", {{"fetch", "+refs/heads/*:refs/remotes/noUrl/*"}}},
        {"remote", "", {{"url", "https://github.com/o/r"}}},
        {"remote", "caps", {{"url", "/srv/r"}, {"disableimplicitfetch", "True"}}},
        {"branch", "main", {{"url", "https://github.com/o/r"}}},
    };
    // bob is passed before jane, which decides who is taken when the address names no user.
    const auto remotes = Remote::readRemotes(config, {bob, jane});
    ASSERT_EQ(remotes.size(), 3);
    // The order ignores case and compares numbers by value: caps, Origin2, origin10.
    EXPECT_EQ(remotes[0].name(), "caps");
    // The flag is set only by the exact text "true", so "True" leaves it off.
    EXPECT_FALSE(remotes[0].disableImplicitFetch());
    EXPECT_FALSE(remotes[0].account());

    EXPECT_EQ(remotes[1].name(), "Origin2");
    // Of several url entries the last one counts.
    EXPECT_EQ(remotes[1].repositoryUrl().rawUrlString(), "git@github.com:o/r.git");
    EXPECT_TRUE(remotes[1].disableImplicitFetch());
    EXPECT_EQ(remotes[1].account(), bob); // no user name in the URL: the first account of the host

    EXPECT_EQ(remotes[2].name(), "origin10");
    EXPECT_EQ(remotes[2].account(), jane); // user names match ignoring case
}

TEST(Remote, AWebRemoteOnAnotherPortOfTheHostIsNotTheAccounts)
{
    // Both accounts record a bare host name, so only the port in the web address can separate
    // ports.
    const RemoteAccount plain{nullptr, T::GitLab, QUrl("https://git.example"), "ann", "git.example"};
    const RemoteAccount ported{nullptr, T::GitLab, QUrl("https://code.example:8443"), "ann", "code.example"};
    const struct {
        const char* url;
        bool hasAccount;
    } cases[] = {
        {"https://git.example/o/r.git", true},
        {"https://git.example:443/o/r.git", true},
        {"https://git.example:8080/o/r.git", false},
        {"http://git.example:8080/o/r.git", false},
        {"ssh://git@git.example:2222/o/r.git", true},
        {"git@git.example:o/r.git", true},
        {"https://code.example:8443/o/r.git", true},
        {"https://code.example:9443/o/r.git", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto remotes = Remote::readRemotes({{"remote", "origin", {{"url", c.url}}}}, {plain, ported});
        // The remote is read in every case, and only the account goes missing.
        ASSERT_EQ(remotes.size(), 1);
        EXPECT_EQ(remotes[0].account().has_value(), c.hasAccount);
    }
}

TEST(Remote, EqualityCoversUrlFlagAndAccount)
{
    // Each comparison below changes one part: the address, the fetch flag or the account.
    const RemoteAccount jane{nullptr, T::GitHub, QUrl("https://github.com"), "jane", "github.com"};
    const Remote plain("origin", RepositoryUrl("https://github.com/o/r"), false, std::nullopt);
    EXPECT_EQ(plain, Remote("origin", RepositoryUrl("https://github.com/o/r"), false, std::nullopt));
    EXPECT_NE(plain, Remote("origin", RepositoryUrl("https://github.com/o/r.git"), false, std::nullopt));
    EXPECT_NE(plain, Remote("origin", RepositoryUrl("https://github.com/o/r"), true, std::nullopt));
    EXPECT_NE(plain, Remote("origin", RepositoryUrl("https://github.com/o/r"), false, jane));
    // A copy that differs only in the case of the user name. That makes the accounts, and so the
    // remotes, unequal, although readRemotes ignores case when it matches a user to an account.
    RemoteAccount other = jane;
    other.username = "Jane";
    EXPECT_NE(Remote("o", RepositoryUrl("u"), false, jane), Remote("o", RepositoryUrl("u"), false, other));
}
