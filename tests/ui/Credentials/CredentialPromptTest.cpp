// Fetches started from the window's menu against servers that ask for credentials, answered in
// the prompts with keys as the user answers them; git, known_hosts and the keyring are asked
// what happened.

#include "TestSecrets.h"
#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"

#include "BasicAuthRemote.h"
#include "Accounts/AccountDetailsController.h"
#include "Accounts/BackgroundFetch/AutomaticBackgroundFetchManager.h"
#include "Accounts/AccountsWindowController.h"
#include "Activity/ActivityManagerController.h"
#include "Accounts/Login/LoginSheet.h"
#include "Accounts/Login/ServerTokenLoginSheet.h"
#include "ui/GivenServices.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "Credentials/AskPassController.h"
#include "Credentials/HandleAskPassCommand.h"
#include "Commands/Branch/Removal/RemoveRemoteBranchController.h"
#include "Commands/Clone/CloneController.h"
#include "Commands/Remote/FetchWindowController.h"
#include "Commands/Remote/PushJobResult.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Sheets/Confirmation.h"
#include "Sheets/ErrorWindowController.h"
#include "SshServer.h"
#include "platform/Keychain/KeychainManager.h"
#include "support/HelperBus.h"
#include "support/SecretTool.h"
#include "ui/Window/HeldWork.h"
#include "Toolbar/RepositoryStatusView.h"
#include "Toolbar/ToolbarManager.h"
#include "Window/MainWindow.h"
#include "Window/WindowActions.h"
#include "ui/AccessibleActions.h"
#include "ui/AccessibleNames.h"
#include "ui/CheckBoxClick.h"
#include "ui/ContextMenus/ContextMenusTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"
#include "ui/WithContextMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace krel::test {
namespace {

class CredentialPromptTest : public RemoteSheetsTest {
protected:
    void SetUp() override
    {
        RemoteSheetsTest::SetUp();
        isolateGitEnvironment();
    }

    // Fetch… from the window's menu, submitted with Return; `allRemotes` ticks "Fetch all remotes".
    std::shared_ptr<Job> fetchFromMenu(RepositoryController* controller, bool allRemotes = false)
    {
        KrelWindowController* tab = tabOf(controller);
        auto* item = tab->mainWindow()->findChild<QAction*>(QStringLiteral("showFetchSheet"));
        // The sheet of the fetch before ends once its job's outcome is shown.
        EXPECT_TRUE(waitFor([&] { return item && item->isEnabled(); }));
        if (!item)
            return nullptr;
        const size_t before = fetchJobs(controller).size();
        item->trigger();
        auto* sheet = shownSheet<FetchWindowController>(controller);
        if (!sheet)
            return nullptr;
        if (allRemotes != sheet->fetchAllRemotesCheckbox->isChecked())
            clickCheckBox(sheet->fetchAllRemotesCheckbox);
        QTest::keyClick(sheet, Qt::Key_Return);
        std::shared_ptr<Job> job;
        EXPECT_TRUE(waitFor([&] {
            const auto jobs = fetchJobs(controller);
            return jobs.size() > before && (job = jobs.front());
        }));
        return job;
    }
    static std::vector<std::shared_ptr<Job>> fetchJobs(RepositoryController* controller)
    {
        return controller->document()->jobQueue()->jobLogItems([](const Job& job) { return job.name().startsWith("Fetch"); });
    }
    // The next prompt; null when the job ended without one.
    static AskPassController* nextPrompt(const std::shared_ptr<Job>& job)
    {
        return nextPrompt([&] { return job->status() == Job::Status::finished; });
    }
    static AskPassController* nextPrompt(const std::function<bool()>& over)
    {
        AskPassController* prompt = nullptr;
        waitFor([&] {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* candidate = qobject_cast<AskPassController*>(widget);
                if (candidate && candidate->isVisible() && !candidate->property("answered").toBool())
                    prompt = candidate;
            }
            return prompt || over();
        }, 60000);
        if (prompt)
            prompt->setProperty("answered", true);
        return prompt;
    }
    // Types the answer into the prompt's field, ticks Remember when asked, and presses Return.
    static void answer(AskPassController* prompt, const std::string& text, bool remember = false)
    {
        EXPECT_EQ(unnamedControls(prompt).join(u", ").toStdString(), ""); // as a screen reader finds it
        QLineEdit* field = prompt->inputTextField->isVisible() ? prompt->inputTextField : prompt->inputSecureTextField;
        field->setFocus();
        QTest::keyClicks(field, QString::fromStdString(text));
        if (remember)
            clickCheckBox(prompt->rememberInKeychainCheckBox);
        QTest::keyClick(field, Qt::Key_Return);
    }
    static bool finished(const std::shared_ptr<Job>& job)
    {
        return waitFor([&] { return job->status() == Job::Status::finished; }, 60000);
    }
    static ErrorWindowController* errorSheet(RepositoryController* controller)
    {
        QCoreApplication::processEvents();
        const auto sheets = tabOf(controller)->findChildren<ErrorWindowController*>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    // Fetch… from the menu, up to ssh's question whether to trust the host; null prompt: it never came.
    std::pair<std::shared_ptr<Job>, AskPassController*> fetchToHostKeyQuestion(RepositoryController* controller)
    {
        auto job = fetchFromMenu(controller);
        AskPassController* prompt = job ? nextPrompt(job) : nullptr;
        if (prompt && prompt->requestMode() != AskPassController::RequestMode::hostKeyConfirmation)
            prompt = nullptr;
        return {job, prompt};
    }
    // A prompt the user turned down: the fetch ends cancelled, with no error to read.
    static void expectCanceled(RepositoryController* controller, const std::shared_ptr<Job>& job)
    {
        ASSERT_TRUE(finished(job));
        EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);
        EXPECT_FALSE(errorSheet(controller));
    }
    // The host turned down: ssh stops, and the user reads git's refusal instead of a quiet cancel.
    static void expectHostTurnedDown(RepositoryController* controller, const std::shared_ptr<Job>& job)
    {
        ASSERT_TRUE(finished(job));
        EXPECT_EQ(job->monitor()->state(), JobMonitorState::failed);
        ErrorWindowController* error = nullptr;
        ASSERT_TRUE(waitFor([&] { return (error = errorSheet(controller)) != nullptr; }));
        const QString text = ErrorWindowController::text(error->error());
        EXPECT_TRUE(text.contains("Host key verification failed")) << text.toStdString();
        closeErrorSheets(controller);
    }
    static void closeErrorSheets(RepositoryController* controller)
    {
        for (ErrorWindowController* sheet : tabOf(controller)->findChildren<ErrorWindowController*>())
            sheet->cancelSheet();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    HelperBus bus_{accountCredentials()};
};

class HttpPromptTest : public CredentialPromptTest, protected BasicAuthRemote {
protected:
    void SetUp() override
    {
        CredentialPromptTest::SetUp();
        setUpRemote(user, password);
    }
    QByteArray storedPassword() const
    {
        const std::string url = server_->url("");
        return secretToolLookup(QString::fromStdString("Krel." + url.substr(7, url.size() - 8) + ".http"),
                                QString::fromStdString(user));
    }
    // An account of the server whose token the server no longer takes.
    AccountPtr accountWithOutdatedToken(SharedAccounts& accounts) const
    {
        installAccountsOnce();
        QUrl root(QString::fromStdString(server_->url("")));
        root.setPath(QString());
        return accounts.add(RemoteType::Gitea, root, QString::fromStdString(user), QStringLiteral("tok-outdated"));
    }
    bool fetched() { return work_.revParse("refs/remotes/origin/main") == runProgram({"git", "rev-parse", "main"}, served_.file("remote.git")).out.substr(0, 40); }
};

TEST_F(HttpPromptTest, APasswordIsKeptOnlyOnceTheServerTookItAndARefusedOneIsForgotten)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);

    // Mistyped, with Remember ticked: the fetch fails and nothing is kept.
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    answer(nextPrompt(job), user);
    answer(nextPrompt(job), "mistyped", true);
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(storedPassword(), QByteArray());
    ErrorWindowController* error = errorSheet(controller);
    ASSERT_TRUE(error);
    const QString text = ErrorWindowController::text(error->error());
    EXPECT_TRUE(text.contains("Authentication failed")) << text.toStdString();
    EXPECT_FALSE(text.contains("Keychain Access")) << text.toStdString();
    closeErrorSheets(controller);

    // Asked again; the right one is kept once the fetch got through.
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    answer(prompt, user);
    answer(nextPrompt(job), password, true);
    ASSERT_TRUE(finished(job));
    EXPECT_TRUE(fetched());
    EXPECT_NE(storedPassword().indexOf(password.c_str()), -1);

    // The password changes on the server: the stored one is refused, forgotten, and the next
    // fetch asks.
    const QUrl url(QString::fromStdString(server_->url("remote.git")));
    KeychainManager::setInternetPassword(url, QString::fromStdString(user), QStringLiteral("outdated"));
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    EXPECT_FALSE(nextPrompt(job));
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::failed);
    EXPECT_EQ(storedPassword(), QByteArray());
    closeErrorSheets(controller);
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    EXPECT_TRUE(nextPrompt(job));
}

// The server no longer takes the account's token: the account keeps it, git asks the user
// instead of being sent it again, and the error leads to renewing it.
TEST_F(HttpPromptTest, AnAccountsRefusedTokenIsKeptNotSentAgainAndTheErrorLeadsToUpdateToken)
{
    giveWindowCommands();
    SharedAccounts accounts;
    const AccountPtr account = accountWithOutdatedToken(accounts);
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);

    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    EXPECT_FALSE(nextPrompt(job));
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::failed);
    ErrorWindowController* error = errorSheet(controller);
    ASSERT_TRUE(error);
    const QString text = error->errorTextView()->toPlainText();
    EXPECT_TRUE(text.contains("refused the token of the account '" + QString::fromStdString(user) + "'"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("has been forgotten")) << text.toStdString();
    const auto token = account->connection()->authentication()->token();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->reveal(), "tok-outdated");

    ASSERT_TRUE(waitFor([&] { return error->firstButton()->isVisible(); }));
    EXPECT_EQ(error->firstButton()->text(), "Update Token…");
    QTest::mouseClick(error->firstButton(), Qt::LeftButton);
    AccountsWindowController* accountsWindow = nullptr;
    LoginSheet* login = nullptr;
    ASSERT_TRUE(waitFor([&] {
        accountsWindow = tabOf(controller)->mainWindow()->findChild<AccountsWindowController*>();
        login = accountsWindow ? accountsWindow->findChild<LoginSheet*>() : nullptr;
        return login && login->isVisible();
    }));
    EXPECT_EQ(login->account(), account);
    EXPECT_EQ(accountsWindow->accountDetailsController()->account, account);
    // The server is filled in: the keys are in the token's field.
    auto* tokenSheet = dynamic_cast<ServerTokenLoginSheet*>(login);
    ASSERT_TRUE(tokenSheet);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == tokenSheet->accessTokenTextField; }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    login->cancelSheet();
    accountsWindow->cancelSheet();

    // The next fetch asks, and the password typed gets through.
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    answer(prompt, user);
    answer(nextPrompt(job), password);
    ASSERT_TRUE(finished(job));
    EXPECT_TRUE(fetched());
}

TEST_F(HttpPromptTest, CancellingThePromptCancelsTheFetchWithoutATechnicalError)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    expectCanceled(controller, job);
    EXPECT_TRUE(work_.lines({"for-each-ref", "refs/remotes"}).empty());
}

// Ctrl+W while the prompt holds the window asks the one question of every way out, naming the
// fetch; Cancel keeps the prompt as typed, and Close Tab takes the prompt with the tab, which
// answers its run: the fetch ends cancelled at once, not when the helper gives up.
TEST_F(HttpPromptTest, CtrlWOnThePromptAsksFirstAndClosingTheTabCancelsTheFetch)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    const QPointer<KrelWindowController> tab(tabOf(controller));
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    QLineEdit* field = prompt->inputTextField->isVisible() ? prompt->inputTextField : prompt->inputSecureTextField;
    QTest::keyClicks(field, QStringLiteral("som"));
    const auto question = [] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->objectName() == QStringLiteral("closeRunningTabAlert") && box->isVisible())
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    for (const bool leave : {false, true}) {
        SCOPED_TRACE(leave ? "Close Tab" : "Cancel");
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        QMessageBox* asked = nullptr;
        ASSERT_TRUE(waitFor([&] { return (asked = question()) != nullptr; }));
        EXPECT_EQ(asked->text(), QStringLiteral("%1 in \u201c%2\u201d is still running.").arg(job->name(), tabOf(controller)->title()));
        if (!leave) {
            QTest::keyClick(asked->focusWidget(), Qt::Key_Return); // Cancel, the default
            ASSERT_TRUE(waitFor([&] { return !question(); }));
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_EQ(field->text(), QStringLiteral("som"));
            EXPECT_EQ(job->status(), Job::Status::running);
            continue;
        }
        for (QAbstractButton* button : asked->buttons())
            if (button->text() == QStringLiteral("Close Tab"))
                QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_TRUE(waitFor([&] { return !tab; }));
    ASSERT_TRUE(waitFor([&] { return job->status() == Job::Status::finished; }, 10000));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::canceled);
    EXPECT_TRUE(work_.lines({"for-each-ref", "refs/remotes"}).empty());
}

// A push cancelled at its password prompt sent nothing: it says only that, and reads nothing
// again, so no fetch (and no second prompt) follows.
TEST_F(HttpPromptTest, CancellingThePushsPromptSaysNothingWasSentAndFetchesNothing)
{
    work_.branch("feature");
    work_.checkout("feature");
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller && waitForJobs(controller));
    auto* pushButton =
        tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
    ASSERT_TRUE(pushButton);
    QTest::mouseClick(pushButton, Qt::LeftButton, Qt::ShiftModifier);
    std::shared_ptr<Job> push;
    ASSERT_TRUE(waitFor([&] { return (push = jobNamed(controller, "Push 'feature'")) != nullptr; }));
    AskPassController* prompt = nextPrompt(push);
    ASSERT_TRUE(prompt);
    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    ASSERT_TRUE(finished(push));
    EXPECT_TRUE(push->monitor()->isCanceled());
    ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
    EXPECT_EQ(lastErrorText(controller), PushJobResult::canceledText());
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_TRUE(fetchJobs(controller).empty());
    EXPECT_FALSE(nextPrompt([] { return true; }));
}

// A push whose password prompt the user ended, by Escape or by cancelling the push itself, sent
// nothing: it says so, and no fetch the user did not start (a re-read of what the remote took, the
// background fetch) asks again.
TEST_F(HttpPromptTest, NoFetchTheUserDidNotStartAsksAgainAfterACancelledPush)
{
    work_.branch("feature");
    work_.checkout("feature");
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller && waitForJobs(controller));
    AutomaticBackgroundFetchManager background(UserDefaults::standard());
    auto* pushButton =
        tabOf(controller)->mainWindow()->toolbar()->findChild<QToolButton*>(QStringLiteral("showPushSheet"));
    QToolButton* cancel = tabOf(controller)->mainWindow()->toolbarManager()->statusView()->cancelJobButton();
    ASSERT_TRUE(pushButton);
    for (const bool atPrompt : {true, false}) {
        SCOPED_TRACE(atPrompt ? "Escape on the prompt" : "Cancel of the push");
        closeErrorSheets(controller);
        QTest::mouseClick(pushButton, Qt::LeftButton, Qt::ShiftModifier);
        std::shared_ptr<Job> push;
        ASSERT_TRUE(waitFor([&] {
            push = jobNamed(controller, "Push 'feature'");
            return push && push->status() != Job::Status::finished;
        }));
        AskPassController* prompt = nextPrompt(push);
        ASSERT_TRUE(prompt);
        if (atPrompt) {
            QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
        } else {
            ASSERT_TRUE(waitFor([&] { return cancel->isVisible(); }));
            ASSERT_TRUE(doAccessibleAction(cancel));
        }
        ASSERT_TRUE(finished(push));
        EXPECT_TRUE(push->monitor()->isCanceled());
        ASSERT_TRUE(waitFor([&] { return errorSheetCount(controller) == 1; }));
        EXPECT_EQ(lastErrorText(controller), PushJobResult::canceledText());
        background.updateTimerTick();
        background.waitForPreparations();
        const auto fetchesOver = [&] {
            return !tabOf(controller)->jobQueue()->runningJob(QStringLiteral("Fetch origin")) &&
                   !tabOf(controller)->jobQueue()->runningJob(QStringLiteral("Fetch 'origin'"));
        };
        EXPECT_FALSE(nextPrompt([&] { return fetchesOver(); }));
        ASSERT_TRUE(waitForJobs(controller));
        EXPECT_FALSE(nextPrompt([] { return true; }));
        EXPECT_EQ(runProgram({"git", "branch", "--list", "feature"}, served_.file("remote.git")).out, "");
    }
}

// A fetch of a window that is not in front asks on its own window, not on the one in front, and
// its prompt names the repository and the remote.
TEST_F(HttpPromptTest, ThePromptShowsOnTheAskingRepositorysWindowAndNamesItAndItsRemote)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    MainWindow* asking = tabOf(controller)->mainWindow();
    KrelWindowController* front = manager().openNewWindow();
    ASSERT_NE(front->mainWindow(), asking);
    front->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(front->window()));
    // Fetch without its sheet, from the asking window's menu: nothing brings that window forward.
    auto* fetch = asking->findChild<QAction*>(QStringLiteral("showFetchSheetAlternate"));
    ASSERT_TRUE(fetch && fetch->isEnabled());
    fetch->trigger();
    std::shared_ptr<Job> job;
    ASSERT_TRUE(waitFor([&] { return !fetchJobs(controller).empty() && (job = fetchJobs(controller).front()); }));
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->parentWidget()->window(), asking);
    EXPECT_TRUE(prompt->askerLabel->isVisible());
    EXPECT_EQ(prompt->askerLabel->text(),
              QStringLiteral("Repository \u201c%1\u201d, remote \u201corigin\u201d").arg(tabOf(controller)->title()));
    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    expectCanceled(controller, job);
}

// A fetch of a tab in the background asks for a login, or fails: its question brings its tab to
// the front of the window, says in its title which repository asks, and once answered leaves the
// keys in that tab.
TEST_F(HttpPromptTest, AQuestionFromATabInTheBackgroundBringsItsTabForwardAndNamesIt)
{
    TestRepo other;
    other.commitFile("o.txt", "o\n", "other");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the server refuses the login in the URL" : "the server asks for a login");
        if (refused) {
            QUrl url(QString::fromStdString(server_->url("remote.git")));
            url.setUserName(QString::fromStdString(user));
            url.setPassword(QStringLiteral("Zq9-outdated"));
            work_.git({"remote", "set-url", "origin", url.toString().toStdString()});
        }
        RepositoryController* asking = openTab(work_);
        RepositoryController* front = openTab(other);
        MainWindow* window = fetchBeside(asking, front);
        ASSERT_TRUE(window);
        // The user goes on in the other tab while the fetch runs.
        window->selectWindow(tabOf(front));
        QDialog* question = nullptr;
        ASSERT_TRUE(waitFor([&] {
            return (question = qobject_cast<QDialog*>(QApplication::activeModalWidget())) && question->isVisible();
        }, 60000));
        EXPECT_TRUE(refused ? qobject_cast<ErrorWindowController*>(question) != nullptr
                            : qobject_cast<AskPassController*>(question) != nullptr)
            << question->metaObject()->className();
        EXPECT_EQ(KrelWindowController::of(question), tabOf(asking));
        EXPECT_EQ(window->selectedWindow(), tabOf(asking));
        EXPECT_TRUE(question->windowTitle().endsWith(tabOf(asking)->title())) << question->windowTitle().toStdString();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitFor([&] { return !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(waitForJobs(asking));
        EXPECT_TRUE(waitFor([&] { return tabOf(asking)->isAncestorOf(QApplication::focusWidget()); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
        EXPECT_EQ(window->selectedWindow(), tabOf(asking));
        manager().closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The login question of a fetch in a tab behind comes while a sheet waits on the tab in front:
// it goes over that sheet, where the keys are, and its title names its own repository.
TEST_F(HttpPromptTest, ALoginQuestionOverTheSheetOfTheTabInFrontNamesItsOwnRepository)
{
    giveWindowCommands();
    TestRepo other;
    other.commitFile("o.txt", "o\n", "other");
    // git asks this helper before the prompt: it holds the question until the sheet is up.
    TempDir marks;
    const std::string release = marks.file("release");
    work_.git({"config", "credential.helper", "!f() { while [ ! -e '" + release + "' ]; do sleep 0.05; done; }; f"});
    LetGoAtEnd atEnd{release};
    RepositoryController* asking = openTab(work_);
    RepositoryController* front = openTab(other);
    MainWindow* window = fetchBeside(asking, front);
    ASSERT_TRUE(window);
    window->selectWindow(tabOf(front));
    QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Create Branch…
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget())) && sheet->isVisible(); }));
    ASSERT_EQ(KrelWindowController::of(sheet), tabOf(front));
    letGo(release);

    AskPassController* prompt = nextPrompt([] { return false; });
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->parentWidget(), sheet);
    EXPECT_EQ(KrelWindowController::of(prompt), tabOf(asking));
    EXPECT_EQ(prompt->windowTitle(), "Sign In \u2013 " + tabOf(asking)->title());
    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    ASSERT_TRUE(waitForJobs(asking));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !QApplication::activeModalWidget(); }));
}

// One remote's server turns the login down, the next one's prompt is cancelled: the failure is
// what the user reads, not a quiet cancel.
TEST_F(HttpPromptTest, FetchingAllRemotesReportsARefusalBesideACancelledPrompt)
{
    QUrl refused(QString::fromStdString(server_->url("remote.git")));
    refused.setUserName(QString::fromStdString(user));
    refused.setPassword(QStringLiteral("Zq9-outdated"));
    work_.git({"remote", "remove", "origin"});
    work_.git({"remote", "add", "first", refused.toString().toStdString()});
    work_.git({"remote", "add", "second", server_->url("remote.git")});
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto job = fetchFromMenu(controller, true);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    // The fetch of "first" sent the URL's login and asked nothing: "second" asks.
    EXPECT_EQ(prompt->askerLabel->text(),
              QStringLiteral("Repository \u201c%1\u201d, remote \u201csecond\u201d").arg(tabOf(controller)->title()));
    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::failed);
    ErrorWindowController* error = errorSheet(controller);
    ASSERT_TRUE(error);
    const QString text = error->errorTextView()->toPlainText();
    EXPECT_TRUE(text.contains("Authentication failed")) << text.toStdString();
    EXPECT_FALSE(text.contains("Zq9-outdated")) << text.toStdString();
    EXPECT_TRUE(work_.lines({"for-each-ref", "refs/remotes"}).empty());
}

// Two tabs of one window fetch at once, both asked for a login: one prompt shows at a time on
// their window, each naming its own repository and remote; the second waits for the first.
TEST_F(HttpPromptTest, PromptsOfTwoTabsShowOneAtATimeOnTheirWindowEachNamingItsRepository)
{
    TestRepo other;
    other.commitFile("o.txt", "o\n", "other");
    other.git({"remote", "add", "upstream", server_->url("remote.git")});
    RepositoryController* first = openTab(work_);
    RepositoryController* second = openTab(other);
    ASSERT_TRUE(first && second);
    MainWindow* window = tabOf(first)->mainWindow();
    ASSERT_EQ(tabOf(second)->mainWindow(), window);
    std::map<RepositoryController*, std::shared_ptr<Job>> jobs;
    for (RepositoryController* controller : {first, second}) {
        window->tabWidget()->setCurrentWidget(tabOf(controller));
        auto* fetch = window->findChild<QAction*>(QStringLiteral("showFetchSheetAlternate"));
        ASSERT_TRUE(fetch && fetch->isEnabled());
        fetch->trigger();
        ASSERT_TRUE(waitFor([&] { return !fetchJobs(controller).empty() && (jobs[controller] = fetchJobs(controller).front()); }));
    }
    // Both runs wait for an answer: the helpers asking run in the two repositories.
    const std::set<std::string> folders{std::filesystem::canonical(work_.path()).string(),
                                        std::filesystem::canonical(other.path()).string()};
    const auto askingHelpers = [&] {
        int count = 0;
        for (const auto& process : std::filesystem::directory_iterator("/proc")) {
            std::ifstream comm(process.path() / "comm");
            std::string name;
            std::error_code error;
            const auto folder = std::filesystem::read_symlink(process.path() / "cwd", error);
            if (comm >> name && name == "krel_askpasswd" && !error && folders.count(folder.string()))
                ++count;
        }
        return count;
    };
    ASSERT_TRUE(waitFor([&] { return askingHelpers() == 2; }));
    const auto shownPrompts = [&] {
        std::vector<AskPassController*> shown;
        for (AskPassController* prompt : window->findChildren<AskPassController*>())
            if (prompt->isVisible())
                shown.push_back(prompt);
        return shown;
    };
    // Both questions have reached the window: shown, or waiting their turn.
    ASSERT_TRUE(waitFor([&] { return shownPrompts().size() + HandleAskPassCommand::promptsWaitingOn(window) == 2; }));
    ASSERT_EQ(shownPrompts().size(), 1u);
    AskPassController* prompt = shownPrompts().front();
    const auto named = [&](RepositoryController* controller, const char* remote) {
        return QStringLiteral("Repository \u201c%1\u201d, remote \u201c%2\u201d").arg(tabOf(controller)->title(), remote);
    };
    const bool firstAsksFirst = prompt->askerLabel->text() == named(first, "origin");
    RepositoryController* asking = firstAsksFirst ? first : second;
    RepositoryController* waiting = firstAsksFirst ? second : first;
    EXPECT_EQ(prompt->askerLabel->text(), firstAsksFirst ? named(first, "origin") : named(second, "upstream"));

    QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
    expectCanceled(asking, jobs[asking]);
    prompt = nextPrompt(jobs[waiting]);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->parentWidget()->window(), window);
    EXPECT_EQ(prompt->askerLabel->text(), waiting == first ? named(first, "origin") : named(second, "upstream"));
    answer(prompt, user);
    answer(nextPrompt(jobs[waiting]), password);
    ASSERT_TRUE(finished(jobs[waiting]));
    EXPECT_EQ(jobs[waiting]->monitor()->state(), JobMonitorState::succeeded);
    TestRepo& fetchedRepo = waiting == first ? work_ : other;
    TestRepo& canceledRepo = waiting == first ? other : work_;
    EXPECT_FALSE(fetchedRepo.lines({"for-each-ref", "refs/remotes"}).empty());
    EXPECT_TRUE(canceledRepo.lines({"for-each-ref", "refs/remotes"}).empty());
}

// The activity list, opened over the question and closed again, hands the keys back to it.
TEST_F(HttpPromptTest, ThePromptGetsTheKeysBackAfterTheActivityListClosed)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == prompt; }));
    MainWindow* window = tabOf(controller)->mainWindow();
    ASSERT_TRUE(doAccessibleAction(window->toolbarManager()->statusView()->showActivityManagerButton()));
    QPointer<ActivityManagerController> list;
    ASSERT_TRUE(waitFor([&] { return (list = window->findChild<ActivityManagerController*>()) && list->isVisible(); }));
    QTest::keyClick(list.data(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !list || !list->isVisible(); }));
    ASSERT_TRUE(waitFor([&] {
        return QApplication::activeWindow() == prompt && QApplication::focusWidget() == prompt->inputTextField;
    }));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(user));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    answer(nextPrompt(job), password);
    ASSERT_TRUE(finished(job));
    EXPECT_TRUE(fetched());
}

// A click on the toolbar beneath the password question does nothing but make the window manager
// hand that window the keys, which the question blocks from every control there: they come back
// to the question, and Escape then cancels it as ever, the keys landing in the Fetch sheet, which
// is back on the window.
TEST_F(HttpPromptTest, AClickOnTheWindowBeneathLeavesTheKeysWithThePasswordQuestion)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    answer(nextPrompt(job), user);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt && prompt->inputSecureTextField->isVisible());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == prompt; }));
    MainWindow* window = tabOf(controller)->mainWindow();
    QToolButton* button = nullptr;
    for (QToolButton* shown : window->toolbar()->findChildren<QToolButton*>())
        if (!button && shown->isVisible())
            button = shown;
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    window->activateWindow(); // as the window manager answers the click
    ASSERT_TRUE(waitFor([&] {
        return QApplication::activeWindow() == prompt && QApplication::focusWidget() == prompt->inputSecureTextField;
    }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pa"));
    EXPECT_EQ(prompt->inputSecureTextField->text(), "pa");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    expectCanceled(controller, job);
    ASSERT_TRUE(waitFor([&] {
        QWidget* keys = QApplication::focusWidget();
        auto* sheet = keys ? qobject_cast<FetchWindowController*>(keys->window()) : nullptr;
        return sheet && sheet->parentWidget()->window() == window && keys->isVisible();
    }));
}

TEST_F(HttpPromptTest, CancellingTheFetchClosesItsOpenPrompt)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    QPointer<AskPassController> prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    // The sheet holds the mouse off the window; a screen reader still reaches the toolbar's Cancel.
    QToolButton* cancel = tabOf(controller)->mainWindow()->toolbarManager()->statusView()->cancelJobButton();
    ASSERT_TRUE(waitFor([&] { return cancel->isVisible(); }));
    ASSERT_TRUE(doAccessibleAction(cancel));
    expectCanceled(controller, job);
    // Left open, its answer would go to a helper that is gone.
    EXPECT_TRUE(waitFor([&] { return !prompt || !prompt->isVisible(); }));
    EXPECT_TRUE(work_.lines({"for-each-ref", "refs/remotes"}).empty());
}

TEST_F(HttpPromptTest, TheCloneSheetsConnectionTestAsksOnTheSheetWhichGetsTheKeysBack)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    MainWindow* window = tabOf(controller)->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->actions()->action("showCloneSheet")->trigger();
    CloneController* clone = nullptr;
    ASSERT_TRUE(waitFor([&] { return (clone = window->findChild<CloneController*>()) && clone->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == clone->urlField->urlTextField; }));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(server_->url("remote.git")));
    emit clone->urlField->testConnectionUrlLabel->linkActivated("test");
    // Each question stands on the sheet that asked: beside it, the window manager left the keys
    // with the sheet, and an answer gave them to the window the sheet blocks.
    for (const std::string& text : {user, password}) {
        AskPassController* prompt = nextPrompt([&] { return !clone->urlField->isTesting(); });
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->parentWidget(), clone);
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == prompt; }));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    ASSERT_TRUE(waitFor([&] { return !clone->urlField->isTesting(); }, 60000));
    EXPECT_EQ(clone->urlField->statusMessageLabel->text(), "Connection succeeded");
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == clone; }));
    clone->cancelSheet();
}

// Sheets that run git against the server: a fetch with all remotes ticked, the deletion of a
// branch the server has, and a clone into a typed folder.
class SheetPromptTest : public WithContextMenus<HttpPromptTest> {
protected:
    void SetUp() override
    {
        WithContextMenus::SetUp();
        giveWindowCommands();
        work_.git({"push", "-q", served_.file("remote.git"), "HEAD:refs/heads/feature"});
        work_.git({"update-ref", "refs/remotes/origin/feature", "HEAD"});
    }
    // Delete 'origin/feature'… from the sidebar's menu; its sheet.
    static RemoveRemoteBranchController* openDeleteFeature(RepositoryController* controller)
    {
        SidebarController* sidebar = loadedSidebar(tabOf(controller));
        const QString row = QStringLiteral("Remotes > origin > feature");
        if (!sidebar || !waitFor([&] { return SidebarTest::sidebarRow(sidebar, row); }))
            return nullptr;
        ContextMenusTest::choose(ContextMenusTest::openSidebarMenu(sidebar, {row}), {"Delete 'origin/feature'…"});
        return shownSheet<RemoveRemoteBranchController>(controller);
    }
    // The sheet shown on the tab's window other than a prompt; null when there is none.
    static KrelSheetController* shownSheetOn(RepositoryController* controller)
    {
        for (KrelSheetController* sheet : tabOf(controller)->mainWindow()->findChildren<KrelSheetController*>())
            if (sheet->isVisible() && !qobject_cast<AskPassController*>(sheet))
                return sheet;
        return nullptr;
    }
};

// The user turns the sign-in prompt down: the step ends cancelled and the sheet that started it
// is back as typed, with nothing to read, the keys where they were and Escape closing it; git
// changed nothing.
TEST_F(SheetPromptTest, TurningTheSignInDownGivesTheSheetBackAsTyped)
{
    TempDir target;
    const QString url = QString::fromStdString(server_->url("remote.git"));
    const QString destination = QString::fromStdString(target.file("my-copy"));
    struct Walk {
        const char* name;
        // Opens the sheet the user's way, fills it and submits it from `keys`; the job it started.
        std::function<std::shared_ptr<Job>(RepositoryController*, QPointer<QWidget>& keys)> submit;
        std::function<void(KrelSheetController*)> expectTyped;
    };
    const Walk walks[] = {
        {"fetch",
         [](RepositoryController* controller, QPointer<QWidget>& keys) -> std::shared_ptr<Job> {
             tabOf(controller)->mainWindow()->findChild<QAction*>(QStringLiteral("showFetchSheet"))->trigger();
             auto* sheet = shownSheet<FetchWindowController>(controller);
             if (!sheet || !waitFor([&] { return sheet->submitButton->isEnabled(); }))
                 return nullptr;
             clickCheckBox(sheet->fetchAllRemotesCheckbox);
             keys = QApplication::focusWidget();
             QTest::keyClick(keys, Qt::Key_Return);
             std::shared_ptr<Job> job;
             waitFor([&] { return !fetchJobs(controller).empty() && (job = fetchJobs(controller).front()); });
             return job;
         },
         [](KrelSheetController* sheet) {
             auto* fetch = qobject_cast<FetchWindowController*>(sheet);
             ASSERT_TRUE(fetch);
             EXPECT_TRUE(fetch->fetchAllRemotesCheckbox->isChecked());
         }},
        {"delete remote branch",
         [](RepositoryController* controller, QPointer<QWidget>& keys) -> std::shared_ptr<Job> {
             auto* sheet = openDeleteFeature(controller);
             if (!sheet)
                 return nullptr;
             // A sheet that destroys gives the keys back to its safe answer.
             keys = Confirmation::safeAnswer(sheet);
             QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
             std::shared_ptr<Job> job;
             waitFor([&] { return (job = jobNamed(controller, "Delete origin/feature")) != nullptr; });
             return job;
         },
         [](KrelSheetController* sheet) { EXPECT_TRUE(qobject_cast<RemoveRemoteBranchController*>(sheet)); }},
        {"clone",
         [&](RepositoryController* controller, QPointer<QWidget>& keys) -> std::shared_ptr<Job> {
             tabOf(controller)->mainWindow()->actions()->action("showCloneSheet")->trigger();
             auto* clone = qobject_cast<CloneController*>(shownSheetOn(controller));
             if (!clone || !waitFor([&] { return QApplication::focusWidget() == clone->urlField->urlTextField; }))
                 return nullptr;
             QTest::keyClicks(clone->urlField->urlTextField, url);
             clone->repositoryPathTextField->setFocus();
             clone->repositoryPathTextField->selectAll();
             QTest::keyClicks(clone->repositoryPathTextField, destination);
             if (!waitFor([&] { return clone->submitButton->isEnabled(); }))
                 return nullptr;
             keys = clone->repositoryPathTextField;
             QTest::keyClick(keys, Qt::Key_Return);
             std::shared_ptr<Job> job;
             waitFor([&] { return (job = jobNamed(controller, "Clone my-copy")) != nullptr; });
             return job;
         },
         [&](KrelSheetController* sheet) {
             auto* clone = qobject_cast<CloneController*>(sheet);
             ASSERT_TRUE(clone);
             EXPECT_EQ(clone->urlField->urlTextField->text(), url);
             EXPECT_EQ(clone->repositoryPathTextField->text(), destination);
             EXPECT_FALSE(std::filesystem::exists(destination.toStdString()));
         }},
    };
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller && waitForJobs(controller));
    // Each walk stops at its first fault and the next one goes on.
    const auto walkThrough = [&](const Walk& walk) {
        QPointer<QWidget> keys;
        const std::shared_ptr<Job> job = walk.submit(controller, keys);
        ASSERT_TRUE(job);
        const QPointer<KrelSheetController> submitted(shownSheetOn(controller));
        AskPassController* prompt = nextPrompt(job);
        ASSERT_TRUE(prompt);
        QTest::keyClick(prompt->inputTextField, Qt::Key_Escape);
        expectCanceled(controller, job);

        KrelSheetController* sheet = nullptr;
        ASSERT_TRUE(waitFor([&] { return (sheet = shownSheetOn(controller)) && sheet->submitButton->isEnabled(); }));
        walk.expectTyped(sheet);
        EXPECT_TRUE(sheet->contentView()->isEnabled());
        EXPECT_TRUE(sheet->statusLabel->isHidden()) << sheet->statusLabel->text().toStdString();
        EXPECT_TRUE(sheet->cancelButton->isEnabled());
        if (sheet == submitted)
            EXPECT_TRUE(waitFor([&] { return keys && keys->hasFocus(); }));
        else // the clone's sheet comes back anew, the keys in it
            EXPECT_TRUE(waitFor([&] { return sheet->isAncestorOf(QApplication::focusWidget()); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        const QPointer<KrelSheetController> closing(sheet);
        ASSERT_TRUE(waitFor([&] { return !closing || !closing->isVisible(); }));
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        walkThrough(walk);
    }
    EXPECT_TRUE(work_.lines({"for-each-ref", "refs/remotes/origin/main"}).empty());
    EXPECT_EQ(runProgram({"git", "rev-parse", "feature"}, served_.file("remote.git")).out.substr(0, 40),
              work_.revParse("HEAD"));
}

// The server turns the account's token down for a deletion: the error window says so and leads
// to renewing it, as the fetch's does, and Return does not land on Delete.
TEST_F(SheetPromptTest, ADeletionWhoseTokenTheServerRefusesLeadsToUpdateToken)
{
    SharedAccounts accounts;
    const AccountPtr account = accountWithOutdatedToken(accounts);
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller && waitForJobs(controller));
    const QPointer<RemoveRemoteBranchController> sheet = openDeleteFeature(controller);
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    std::shared_ptr<Job> job;
    ASSERT_TRUE(waitFor([&] { return (job = jobNamed(controller, "Delete origin/feature")) != nullptr; }));
    EXPECT_FALSE(nextPrompt(job));
    ASSERT_TRUE(finished(job));

    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitFor([&] { return (error = errorSheet(controller)) && error->firstButton()->isVisible(); }))
        << (sheet ? sheet->statusLabel->text().toStdString() : "");
    EXPECT_EQ(error->firstButton()->text(), "Update Token…");
    EXPECT_TRUE(error->errorTextView()->toPlainText().contains("refused the token of the account"));
    EXPECT_TRUE(waitFor([&] { return error->isAncestorOf(QApplication::focusWidget()); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    QTest::mouseClick(error->firstButton(), Qt::LeftButton);
    LoginSheet* login = nullptr;
    ASSERT_TRUE(waitFor([&] {
        auto* accountsWindow = tabOf(controller)->mainWindow()->findChild<AccountsWindowController*>();
        login = accountsWindow ? accountsWindow->findChild<LoginSheet*>() : nullptr;
        return login && login->isVisible();
    }));
    EXPECT_EQ(login->account(), account);
    login->cancelSheet();
    EXPECT_EQ(runProgram({"git", "rev-parse", "feature"}, served_.file("remote.git")).out.substr(0, 40),
              work_.revParse("HEAD"));
}

// A key locked by a passphrase, let in by sshd on 127.0.0.1; ssh of the work repository uses it
// and a known_hosts file of the test.
class SshPromptTest : public CredentialPromptTest {
protected:
    void SetUp() override
    {
        CredentialPromptTest::SetUp();
        TestRepo seed;
        seed.commitFile("a.txt", "one\n", "first");
        runProgram({"git", "init", "-q", "--bare", "-b", "main", dir_.file("remote.git")}, {});
        seed.git({"push", "-q", dir_.file("remote.git"), "HEAD:refs/heads/main"});
        work_.commitFile("w.txt", "w\n", "work");
        work_.git({"remote", "add", "origin",
                   "ssh://root@127.0.0.1:" + std::to_string(server_.port()) + dir_.file("remote.git")});
        work_.git({"config", "core.sshCommand", "ssh -F /dev/null -o IdentitiesOnly=yes -i '" + keyPath() +
                                                    "' -o UserKnownHostsFile='" + dir_.file("known_hosts") + "'"});
    }
    static std::string makeUserKey(const TempDir& dir)
    {
        runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-f", dir.file("user_key")}, dir.path());
        return fileBytes(dir.file("user_key.pub"));
    }
    std::string keyPath() const { return dir_.file("user_key"); }
    QByteArray storedPassphrase() const
    {
        return secretToolLookup(QString::fromStdString("Krel.ssh." + keyPath()), QString::fromStdString(keyPath()));
    }

    TempDir dir_;
    SshServer server_{dir_, makeUserKey(dir_)};
    TestRepo work_;
};

TEST_F(SshPromptTest, ReturnDoesNotTrustAHostAndAStoredPassphraseThatFailsIsAskedAgain)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);

    auto job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    AskPassController* prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->requestMode(), AskPassController::RequestMode::hostKeyConfirmation);
    QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    expectHostTurnedDown(controller, job);
    EXPECT_EQ(fileBytes(dir_.file("known_hosts")), "");
    // Space presses the button with the keys: No, too.
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->requestMode(), AskPassController::RequestMode::hostKeyConfirmation);
    QTest::keyClick(prompt->focusWidget(), Qt::Key_Space);
    expectHostTurnedDown(controller, job);
    EXPECT_EQ(fileBytes(dir_.file("known_hosts")), "");

    // A passphrase remembered once no longer opens the key.
    KeychainManager::setSshPassphrase(QString::fromStdString(keyPath()), QStringLiteral("old passphrase"));
    job = fetchFromMenu(controller);
    ASSERT_TRUE(job);
    prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->requestMode(), AskPassController::RequestMode::hostKeyConfirmation);
    QTest::mouseClick(prompt->submitButton, Qt::LeftButton);
    prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->requestMode(), AskPassController::RequestMode::genericPassword);
    EXPECT_TRUE(prompt->statusLabel->text().contains("did not open the key"));
    EXPECT_EQ(storedPassphrase(), QByteArray());
    answer(prompt, passphrase, true);
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::succeeded);
    EXPECT_NE(fileBytes(dir_.file("known_hosts")), "");
    EXPECT_EQ(storedPassphrase(), QByteArray(passphrase.c_str()));
    EXPECT_EQ(work_.revParse("refs/remotes/origin/main"),
              runProgram({"git", "rev-parse", "main"}, dir_.file("remote.git")).out.substr(0, 40));
}

// A mistyped passphrase: ssh asks again, and the question says why it is back.
TEST_F(SshPromptTest, AMistypedPassphraseIsAskedAgainWithAHint)
{
    RepositoryController* controller = openTab(work_);
    ASSERT_TRUE(controller);
    auto [job, prompt] = fetchToHostKeyQuestion(controller);
    ASSERT_TRUE(prompt);
    QTest::mouseClick(prompt->submitButton, Qt::LeftButton);
    prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->statusLabel->isVisible());
    answer(prompt, "not the passphrase");
    prompt = nextPrompt(job);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->statusLabel->isVisible());
    EXPECT_TRUE(prompt->statusLabel->text().contains("did not open the key")) << prompt->statusLabel->text().toStdString();
    answer(prompt, passphrase);
    ASSERT_TRUE(finished(job));
    EXPECT_EQ(job->monitor()->state(), JobMonitorState::succeeded);
    EXPECT_EQ(work_.revParse("refs/remotes/origin/main"),
              runProgram({"git", "rev-parse", "main"}, dir_.file("remote.git")).out.substr(0, 40));
}

} // namespace
} // namespace krel::test
