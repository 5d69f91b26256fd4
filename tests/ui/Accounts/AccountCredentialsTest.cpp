/*
 * Tests that a stored account's token answers git's password prompts for that account's own server
 * and for nothing else. A table test checks the address rule alone. The fixture tests then run
 * real git commands against a local server that wants the token as its password, and record
 * whether a password sheet appeared. Accounts are added inside each test, after the fixture has
 * set up the remote, because their addresses are derived from the running server. The later tests
 * cover how remotes are matched to accounts and how clone URLs tell two accounts apart.
 */
#include "Accounts/AccountCredentials.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"
#include "AccountsTestSupport.h"
#include "Credentials/AskPassController.h"
#include "Git/Remotes/Remote.h"
#include "Jobs/JobQueue.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "Runs/GitRequest.h"
#include "platform/FileManagerExtensions.h"
#include "support/GitServers.h"
#include "support/HelperBus.h"
#include "support/LogCapture.h"
#include "ui/Credentials/BasicAuthRemote.h"
#include "ui/Credentials/SecretWatch.h"
#include "ui/Window/WindowTestSupport.h"

#include <QPushButton>

#include <filesystem>

namespace krel::test {
namespace {

const std::string tokenUser = "tester";
const std::string accountToken = "tok-3e7a9b1c";

TEST(AccountCredentials, ATokenGoesOnlyToTheAccountsOwnServer)
{
    struct Case {
        const char* server;
        const char* prompt;
        bool serves;
    };
    const Case cases[] = {
        {"https://git.example.com", "https://git.example.com/team/repo.git", true},
        {"https://git.example.com", "https://git.example.com:443/repo.git", true},
        {"https://git.example.com", "http://git.example.com/repo.git", false},
        {"https://git.example.com", "https://git.example.com:8443/repo.git", false},
        {"https://git.example.com:8443", "https://git.example.com/repo.git", false},
        {"http://git.example.com", "http://git.example.com/repo.git", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/repo.git", true},
        {"http://localhost:8080", "http://localhost:8080/repo.git", true},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8081/repo.git", false},
    };
    for (const Case& c : cases) {
        const AccountPtr account = Account::create(RemoteType::Gitea, RestServiceAuthenticationType::accessToken,
                                                   QUrl(c.server), std::nullopt, "u", std::nullopt);
        EXPECT_EQ(AccountCredentials::serves(*account, QUrl(c.prompt)), c.serves) << c.server << " " << c.prompt;
    }
}

// Fetches from git's HTTP backend behind basic authentication whose password is an account's token.
class AccountCredentialsTest : public WindowTest, protected BasicAuthRemote {
protected:
    // The remote is created with accountToken as its password, so a fetch or push in these tests
    // succeeds only if exactly that string reaches git.
    void SetUp() override
    {
        WindowTest::SetUp();
        isolateGitEnvironment();
        installAccountsOnce();
        manager().openNewWindow();
        setUpRemote(tokenUser, accountToken);
    }
    // Reduces the server's URL to scheme, host and port, the form an account is added with. The
    // offset shifts the port: with 1, a server on port 40000 gives 40001, the same host but a
    // different server.
    QUrl serverRoot(int portOffset = 0) const
    {
        QUrl url(QString::fromStdString(server_->url("")));
        url.setPort(url.port() + portOffset);
        url.setPath(QString());
        return url;
    }
    // Any sheet is counted and cancelled.
    std::pair<Fetch, bool> fetchCountingSheets(const QStringList& command = {"fetch", "origin"})
    {
        bool asked = false;
        // Cancelling lets the command end without a password instead of waiting for input. The
        // flag is captured by reference and stays false if no sheet opens, so false means git was
        // answered some other way or never asked.
        const Fetch fetched = fetch(
            [&](AskPassController* sheet) {
                asked = true;
                sheet->cancelButton->click();
            },
            {}, command);
        return {fetched, asked};
    }

    // Built with the fixture, before SetUp and before a test adds its accounts, so a prompt has to
    // be answered from the accounts present when it arrives.
    HelperBus bus_{accountCredentials()};
};

// With the git a new user has, as with any other.
TEST_F(AccountCredentialsTest, TheAccountsTokenAnswersPushAndFetchWithoutASheetAndNeverShows)
{
    // Removing the preference exposes the default, and the assertion stops the test if that
    // default is not the system git.
    UserDefaults::standard().remove(PreferenceKey::gitInstanceType);
    ASSERT_EQ(UserDefaults::standard().gitInstance().kind, GitInstanceType::Kind::System);
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, serverRoot(), QString::fromStdString(tokenUser), QString::fromStdString(accountToken));
    // The log and the watch must exist before the first command, so that they cover both the fetch
    // and the push. The watch looks for two secrets: the account's token and the askpass token.
    LogCapture log(LogLevel::Verbose);
    SecretWatch watch(accountToken, ChildEnvironment::askPassToken().toStdString());
    const auto [fetched, asked] = fetchCountingSheets();
    const auto [pushed, askedToPush] = fetchCountingSheets({"push", "origin", "HEAD:refs/heads/pushed"});
    watch.finish();
    EXPECT_TRUE(fetched.ok) << fetched.output.toStdString();
    EXPECT_TRUE(pushed.ok) << pushed.output.toStdString();
    EXPECT_FALSE(asked || askedToPush);
    // A hash is 40 hex digits; cutting the output there drops the trailing newline that git
    // prints.
    EXPECT_EQ(work_.revParse("origin/main"),
              runProgram({"git", "rev-parse", "main"}, served_.file("remote.git")).out.substr(0, 40));
    EXPECT_EQ(work_.revParse("HEAD"),
              runProgram({"git", "rev-parse", "pushed"}, served_.file("remote.git")).out.substr(0, 40));
    EXPECT_FALSE(pushed.output.contains(QString::fromStdString(accountToken)));
    // Guards the leak checks: an empty leak set would prove nothing if the watch had never come
    // across the token.
    EXPECT_TRUE(watch.sawToken());
    EXPECT_EQ(watch.leaks(), std::set<std::string>());
    EXPECT_FALSE(watch.signalsCarrySecret());
    EXPECT_FALSE(fetched.output.contains(QString::fromStdString(accountToken)));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(QString::fromStdString(accountToken))) << line.toStdString();
    // No file of the run holds it: the accounts, settings, the log, git's files. The keychain's
    // own files are the one place it belongs.
    AccountManager::shared().save();
    // An unset variable reads as empty and is skipped, as is a path that is not a directory. The
    // accounts were saved just before, so their file is among those searched.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) {
        const QByteArray root = qgetenv(variable);
        if (root.isEmpty() || !std::filesystem::is_directory(root.toStdString()))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(
                 root.toStdString(), std::filesystem::directory_options::skip_permission_denied)) {
            if (entry.is_regular_file() && entry.path().string().find("/keyrings/") == std::string::npos) {
                EXPECT_EQ(fileBytes(entry.path().string()).find(accountToken), std::string::npos) << entry.path();
            }
        }
    }
    // Covers both ends of the transfer, including the config of the working repository, where a
    // URL with an embedded password would end up.
    for (const std::string& gitDirectory : {work_.file(".git"), served_.file("remote.git")})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(gitDirectory))
            if (entry.is_regular_file()) {
                EXPECT_EQ(fileBytes(entry.path().string()).find(accountToken), std::string::npos) << entry.path();
            }
}

TEST_F(AccountCredentialsTest, AnAccountOfAnotherPortOrWithoutTokenFallsThroughToTheSheet)
{
    struct Case {
        const char* name;
        int portOffset;
        bool storeToken;
    };
    // Each case breaks one condition: the first account has the right token but sits one port off,
    // the second has the right address but no token to give.
    for (const Case& c : {Case{"another port", 1, true}, Case{"no token", 0, false}}) {
        SharedAccounts accounts;
        accounts.add(RemoteType::Gitea, serverRoot(c.portOffset), QString::fromStdString(tokenUser),
                     c.storeToken ? std::optional(QString::fromStdString(accountToken)) : std::nullopt);
        const auto [fetched, asked] = fetchCountingSheets();
        // The sheet is the only remaining source of a password, so cancelling it makes the fetch
        // fail.
        EXPECT_FALSE(fetched.ok) << c.name;
        EXPECT_TRUE(asked) << c.name;
    }
}

TEST_F(AccountCredentialsTest, TheRefreshGivesAMatchingRemoteItsAccount)
{
    SharedAccounts accounts;
    // No token is stored, as matching a remote to its account depends on the address and not on
    // having a secret.
    const AccountPtr account = accounts.add(RemoteType::Gitea, serverRoot(), QString::fromStdString(tokenUser), std::nullopt);
    work_.git({"remote", "add", "other", "https://elsewhere.example.com/x.git"});
    KrelWindowController* tab = open(work_.path());
    ASSERT_TRUE(tab && tab->repositoryController()->document()->repositoryData());
    const auto& remotes = tab->repositoryController()->document()->repositoryData()->remotes;
    // Must hold before the indexing below, which expects origin first and the added remote second.
    ASSERT_EQ(remotes.size(), 2u);
    ASSERT_TRUE(remotes[0]->account());
    EXPECT_EQ(remotes[0]->account()->account, account);
    EXPECT_FALSE(remotes[1]->account());
}

// With two accounts of one kind the repository list's clone URL names the user, so that git
// gets that account's token, without a prompt.
TEST_F(AccountCredentialsTest, TwoAccountsOfAKindPutTheUserInTheListsCloneUrl)
{
    const QUrl root = serverRoot();
    SharedAccounts accounts;
    // Same server, wrong token, added first: choosing by address alone could send tok-wrong, and
    // the fetch would fail.
    accounts.add(RemoteType::Gitea, root, "intruder", QString("tok-wrong"));
    const AccountPtr tester = accounts.add(RemoteType::Gitea, root, QString::fromStdString(tokenUser), QString::fromStdString(accountToken));
    GitServiceRepository repository{"remote", "tester", std::nullopt, QUrl(QString::fromStdString(server_->url("remote.git"))), {}};

    // With a single account in the list there is nothing to tell apart, so the URL stays
    // unchanged.
    const QString alone = AccountRepositoriesController::cloneUrl(repository, *tester, {tester});
    EXPECT_EQ(alone, repository.gitHttpsUrl.toString());
    const QString url = AccountRepositoriesController::cloneUrl(repository, *tester, AccountManager::shared().accounts());
    EXPECT_EQ(QUrl(url).userName(), QString::fromStdString(tokenUser));
    work_.git({"remote", "set-url", "origin", url.toStdString()});
    const auto [fetched, asked] = fetchCountingSheets();
    EXPECT_TRUE(fetched.ok) << fetched.output.toStdString();
    EXPECT_FALSE(asked);
}

} // namespace
} // namespace krel::test
