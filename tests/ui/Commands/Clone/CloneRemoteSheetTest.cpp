#include "ui/Commands/Remote/RemoteSheetsTestSupport.h"
#include "ui/AccessibleNames.h"

#include "Commands/CommandSupport.h"
#include "Commands/Remote/EditRemote.h"
#include "Commands/Clone/ShowCloneSheetCommand.h"
#include "Commands/Clone/CloneController.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "Commands/Remote/EditRemoteController.h"
#include "Commands/Remote/Push/PushTagController.h"
#include "Commands/Remote/RemoteUrlField.h"
#include "Sheets/ErrorWindowController.h"
#include "Window/WindowActions.h"
#include "support/GitServers.h"
#include "git/Support/GermanGitMessages.h"
#include "ui/PopupMenus.h"
#include "ui/Hosting/RecordingServer.h"
#include "Accounts/Repositories/AccountRepositoriesController.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

#include <filesystem>

#include <sys/stat.h>

namespace krel::test {
namespace {

class CloneRemoteSheetTest : public RemoteSheetsTest {
protected:
    static bool exists(const std::string& path)
    {
        struct stat info {};
        return stat(path.c_str(), &info) == 0;
    }

    // File › Clone on a new window, with nothing on the clipboard to fill the sheet.
    CloneController* chooseFileClone()
    {
        QApplication::clipboard()->clear();
        MainWindow* window = manager().openNewWindow()->mainWindow();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        window->actions()->action("showCloneSheet")->trigger();
        CloneController* clone = nullptr;
        waitFor([&] {
            clone = window->findChild<CloneController*>();
            return clone && clone->isVisible();
        });
        return clone && clone->isVisible() ? clone : nullptr;
    }
};

TEST_F(CloneRemoteSheetTest, ClipboardCloneCommandOpensTheCloneInATab)
{
    ServedProject served;
    GitDaemon daemon(served.root.path());
    TempDir target;
    const QString url = QString::fromStdString(daemon.url("project.git"));
    QApplication::clipboard()->setText("git clone " + url);
    KrelWindowController* window = manager().openNewWindow();
    auto* sheet = new CloneController(CloneSheetInput{std::nullopt, QString::fromStdString(target.path()), nullptr, std::nullopt});
    sheet->showSheet(window);
    EXPECT_EQ(sheet->urlField->urlTextField->text(), url);
    const QString destination = QString::fromStdString(target.file("project"));
    EXPECT_EQ(sheet->repositoryPathTextField->text(), destination);
    sheet->repositoryPathTextField->setText(QString::fromStdString(target.path()));
    emit sheet->repositoryPathTextField->textEdited(sheet->repositoryPathTextField->text());
    EXPECT_FALSE(sheet->submitButton->isEnabled()); // the parent folder itself
    sheet->repositoryPathTextField->setText(destination);
    emit sheet->repositoryPathTextField->textEdited(destination);
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    ASSERT_TRUE(waitFor([&] {
        for (MainWindow* main : mainWindows())
            if (tabPaths(main).contains(destination))
                return true;
        return false;
    }, 30000));
    EXPECT_EQ(TestRepo::at(target.file("project")).revParse("HEAD"), served.seed.revParse("HEAD"));
    EXPECT_EQ(UserDefaults::standard().value(PreferenceKey::recentCloneDirectories).value_or(QStringList()).front(),
              destination);
}

TEST_F(CloneRemoteSheetTest, FileCloneStartsWithTheKeysInTheUrlField)
{
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == clone->urlField->urlTextField; }));
    QTest::keyClicks(QApplication::focusWidget(), "https://example.org/team/project.git");
    EXPECT_EQ(clone->urlField->urlTextField->text(), "https://example.org/team/project.git");
    clone->cancelSheet();
}

// The folder proposed for what is typed is the one git would make, blanks in the name and all; a
// blank that a web address carries as "%20" is a blank in the folder's name.
TEST_F(CloneRemoteSheetTest, TheFolderTypedAddressesProposeIsTheOneGitMakes)
{
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QLineEdit* field = clone->urlField->urlTextField;
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/team/with space.git", "with space"},
        {"https://example.org/team/with%20space.git", "with space"},
        {"https://example.org/team/a%2Fb.git", "a%2Fb"},
        {"git@example.org:alice/my repo.git", "my repo"},
        {"https://example.org/team/project.git", "project"},
    };
    for (const auto& [url, folder] : cases) {
        SCOPED_TRACE(url);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, url);
        EXPECT_EQ(clone->repositoryPathTextField->text(), QDir(clone->cloneDirectory()).filePath(folder));
    }
    clone->cancelSheet();
}

// A folder set through the accessibility interface is checked as a typed one is.
TEST_F(CloneRemoteSheetTest, AFolderSetByAnAssistiveToolIsCheckedAgain)
{
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QLineEdit* field = clone->urlField->urlTextField;
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == field; }));
    const TempDir parent;
    std::filesystem::create_directories(parent.file("project/kept"));
    clone->setCloneDirectory(QString::fromStdString(parent.path()));
    QTest::keyClicks(field, "https://example.org/team/project.git");
    ASSERT_TRUE(waitFor([&] { return clone->statusLabel->text().contains("already exists"); }))
        << clone->statusLabel->text().toStdString();
    EXPECT_FALSE(clone->submitButton->isEnabled());
    QAccessibleInterface* folder = QAccessible::queryAccessibleInterface(clone->repositoryPathTextField);
    ASSERT_TRUE(folder);
    folder->setText(QAccessible::Value, QString::fromStdString(parent.file("fresh")));
    ASSERT_EQ(clone->repositoryPathTextField->text(), QString::fromStdString(parent.file("fresh")));
    EXPECT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); })) << clone->statusLabel->text().toStdString();
    EXPECT_TRUE(clone->statusLabel->isHidden());
    clone->cancelSheet();
}

// What was typed is not lost to a clone that fails: once its error is read, the sheet is back.
TEST_F(CloneRemoteSheetTest, AFailedCloneGivesTheSheetBackAsTyped)
{
    ServedProject served;
    GitDaemon daemon(served.root.path());
    TempDir target;
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == clone->urlField->urlTextField; }));
    const QString url = QString::fromStdString(daemon.url("missing.git"));
    QTest::keyClicks(clone->urlField->urlTextField, url);
    const QString destination = QString::fromStdString(target.file("my-copy"));
    clone->repositoryPathTextField->setFocus();
    clone->repositoryPathTextField->selectAll();
    QTest::keyClicks(clone->repositoryPathTextField, destination);
    ASSERT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); }));
    QWidget* window = clone->parentWidget();
    QTest::mouseClick(clone->submitButton, Qt::LeftButton);

    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitFor([&] { return (error = window->findChild<ErrorWindowController*>()) && error->isVisible(); }, 30000));
    QTest::keyClick(error, Qt::Key_Return); // Close
    CloneController* again = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (CloneController* shown : window->findChildren<CloneController*>())
            if (shown->isVisible())
                again = shown;
        return again;
    }));
    EXPECT_EQ(again->urlField->urlTextField->text(), url);
    EXPECT_EQ(again->repositoryPathTextField->text(), destination);
    EXPECT_FALSE(exists(destination.toStdString()));
    again->cancelSheet();
}

// git finishes such a clone with nothing checked out and says so only in a warning.
TEST_F(CloneRemoteSheetTest, ACloneGitWarnedAboutShowsGitsWarning)
{
    ServedProject served;
    runProgram({"git", "symbolic-ref", "HEAD", "refs/heads/gone"}, served.root.file("project.git"));
    TempDir target;
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == clone->urlField->urlTextField; }));
    QTest::keyClicks(clone->urlField->urlTextField, QString::fromStdString(served.root.file("project.git")));
    const QString destination = QString::fromStdString(target.file("copy"));
    clone->repositoryPathTextField->setFocus();
    clone->repositoryPathTextField->selectAll();
    QTest::keyClicks(clone->repositoryPathTextField, destination);
    ASSERT_TRUE(waitFor([&] { return clone->submitButton->isEnabled(); }));
    QTest::mouseClick(clone->submitButton, Qt::LeftButton);

    const auto shownAlert = [] {
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->objectName() == "gitWarnings" && shown->isVisible())
                return qobject_cast<QMessageBox*>(shown);
        return static_cast<QMessageBox*>(nullptr);
    };
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitFor([&] { return (alert = shownAlert()); }, 30000));
    EXPECT_TRUE(alert->informativeText().contains("warning: remote HEAD refers to nonexistent ref, unable to checkout"))
        << alert->informativeText().toStdString();
    EXPECT_FALSE(exists(target.file("copy/a.txt"))); // nothing checked out, as git warned
    QTest::keyClick(alert, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return !shownAlert(); }));
}

TEST_F(CloneRemoteSheetTest, TheAccountPopUpReadsWhole)
{
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, QUrl("https://tea.example.com"), "alice-with-a-long-name", std::nullopt);
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QComboBox* popUp = clone->accountsPopUpButton;
    popUp->setCurrentIndex(popUp->findText("Gitea (alice-with-a-long-name)"));
    ASSERT_GE(popUp->currentIndex(), 0);
    const int needed = popUp->fontMetrics().horizontalAdvance(popUp->currentText()) + popUp->iconSize().width();
    EXPECT_TRUE(waitFor([&] { return popUp->width() > needed; })) << popUp->width() << " <= " << needed;
    clone->cancelSheet();
}

// Choosing an account puts its user into an https address, or takes it out; an ssh address keeps
// the server's login, whatever account is chosen.
TEST_F(CloneRemoteSheetTest, OnlyAnHttpsUrlTakesTheChosenAccountsUser)
{
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, QUrl("https://tea.example.com"), "alice", std::nullopt);
    accounts.add(RemoteType::Gitea, QUrl("https://tea.example.com"), "bob", std::nullopt);
    accounts.add(RemoteType::GitLabServer, QUrl("https://gl.example.com"), "carol", std::nullopt);
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QLineEdit* field = clone->urlField->urlTextField;
    QComboBox* popUp = clone->accountsPopUpButton;
    struct Case {
        const char* typed;
        const char* account; // how the account's item ends
        const char* url;
    };
    const Case cases[] = {
        {"ssh://git@tea.example.com/owner/proj.git", "(alice)", "ssh://git@tea.example.com/owner/proj.git"},
        {"ssh://git@gl.example.com/owner/proj.git", "(carol)", "ssh://git@gl.example.com/owner/proj.git"},
        {"ssh://git@tea.example.com/owner/proj.git", "-", "ssh://git@tea.example.com/owner/proj.git"},
        {"https://tea.example.com/owner/proj.git", "(bob)", "https://bob@tea.example.com/owner/proj.git"},
        {"https://bob@tea.example.com/owner/proj.git", "-", "https://tea.example.com/owner/proj.git"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with " + c.account);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        const int index = popUp->findText(QString::fromUtf8(c.account), Qt::MatchEndsWith);
        ASSERT_GE(index, 0);
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
        EXPECT_EQ(field->text().toStdString(), c.url);
    }
    clone->cancelSheet();
}

// A server may list a git:// clone address; a user in it would be read as part of the host.
TEST_F(CloneRemoteSheetTest, AListedNonHttpsAddressKeepsNoAccountUser)
{
    RecordingServer server{[](const RecordedRequest& request) {
        if (!request.path.endsWith("/user/repos") || request.query.queryItemValue("page").toInt() > 1)
            return CannedReply::json("[]");
        return CannedReply::json(R"([{"name":"proj","clone_url":"git://127.0.0.1:9/owner/proj.git",)"
                                 R"("ssh_url":"git@127.0.0.1:owner/proj.git","owner":{"login":"owner"}}])");
    }};
    SharedAccounts accounts;
    accounts.add(RemoteType::Gitea, server.url(), "alice", QString("t"));
    accounts.add(RemoteType::Gitea, server.url(), "bob", QString("t"));
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QComboBox* popUp = clone->accountsPopUpButton;
    const int index = popUp->findText("(bob)", Qt::MatchEndsWith);
    ASSERT_GE(index, 0);
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
    QListView* list = nullptr;
    QModelIndex row;
    ASSERT_TRUE(waitFor([&] {
        list = clone->accountRepositoriesController ? clone->accountRepositoriesController->tableView.data() : nullptr;
        if (!list || !list->isVisible())
            return false;
        for (int i = 0; i < list->model()->rowCount() && !row.isValid(); ++i)
            if (list->model()->index(i, 0).data().toString() == "proj")
                row = list->model()->index(i, 0);
        return row.isValid();
    }, 15000));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    EXPECT_EQ(clone->urlField->urlTextField->text().toStdString(), "git://127.0.0.1:9/owner/proj.git");
    clone->cancelSheet();
}

TEST_F(CloneRemoteSheetTest, ARefusedUrlSaysWhyBeforeTheFolderIsNamed)
{
    CloneController* clone = chooseFileClone();
    ASSERT_TRUE(clone);
    QLineEdit* field = clone->urlField->urlTextField;
    // Neither names a repository, so no folder is proposed: the reason must show at once.
    for (const QString& url : {QStringLiteral("-uhttps://example.com/team/project.git"),
                              QStringLiteral("ext::sh -c touch% x")}) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, url);
        EXPECT_FALSE(clone->submitButton->isEnabled()) << url.toStdString();
        EXPECT_FALSE(clone->statusLabel->isHidden()) << url.toStdString();
        EXPECT_NE(clone->statusLabel->text().indexOf("is not a valid remote URL"), -1)
            << clone->statusLabel->text().toStdString();
    }
    clone->cancelSheet();
}

TEST_F(CloneRemoteSheetTest, TheProtocolInUseKeepsTheUrlAsTyped)
{
    TempDir target;
    KrelWindowController* window = manager().openNewWindow();
    QApplication::clipboard()->clear();
    auto* sheet = new CloneController(CloneSheetInput{std::nullopt, QString::fromStdString(target.path()), nullptr, std::nullopt});
    sheet->showSheet(window);
    // The button names the protocol as the URL spells it.
    const std::pair<QString, QString> cases[] = {{"ssh://root@127.0.0.1:18022/srv/x.git", "SSH"},
                                                 {"http://127.0.0.1:18080/x.git", "HTTP"},
                                                 {"https://127.0.0.1:18443/x.git", "HTTPS"}};
    QLineEdit* field = sheet->urlField->urlTextField;
    QToolButton* protocol = sheet->urlField->networkProtocolPopUpButton;
    for (const auto& [url, title] : cases) {
        SCOPED_TRACE(url.toStdString());
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, url);
        ASSERT_TRUE(waitFor([&] { return protocol->isVisible() && protocol->text() == title; })) << protocol->text().toStdString();
        EXPECT_TRUE(chooseFromPopup([&] { QTest::mouseClick(protocol, Qt::LeftButton); }, url));
        EXPECT_EQ(field->text(), url);
    }
    EXPECT_EQ(unnamedControls(sheet).join(", ").toStdString(), "") << "a screen reader names every control";
    sheet->cancelSheet();
}

TEST_F(CloneRemoteSheetTest, CancelledCloneRemovesOnlyTheFolderItMade)
{
    ServedProject served;
    TempDir scripts;
    const std::string started = scripts.file("started");
    writeFile(scripts.file("hold"), "#!/bin/sh\ntouch '" + started +
                                        "'\ni=0\nwhile [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\nexec \"$@\"\n");
    chmod(scripts.file("hold").c_str(), 0755);
    runProgram({"git", "config", "--global", "uploadpack.packObjectsHook", scripts.file("hold")}, scripts.path());
    GitDaemon daemon(served.root.path());
    TempDir target;
    const std::string existing = target.file("existing");
    mkdir(existing.c_str(), 0755);
    KrelWindowController* window = manager().openNewWindow();
    for (const std::string& destination : {target.file("made"), existing}) {
        std::remove(started.c_str());
        auto* sheet = new CloneController(CloneSheetInput{QString::fromStdString(daemon.url("project.git")),
                                                          QString::fromStdString(target.path()), nullptr, std::nullopt});
        sheet->showSheet(window);
        sheet->repositoryPathTextField->setText(QString::fromStdString(destination));
        emit sheet->repositoryPathTextField->textEdited(sheet->repositoryPathTextField->text());
        const QString name = "Clone " + QFileInfo(QString::fromStdString(destination)).fileName();
        EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
        ASSERT_TRUE(waitFor([&] { return exists(started); }));
        const auto jobs = window->jobQueue()->jobLogItems([&](const Job& job) { return job.name() == name; });
        ASSERT_EQ(jobs.size(), 1u);
        jobs.front()->monitor()->cancel();
        ASSERT_TRUE(waitFor([&] { return jobs.front()->status() == Job::Status::finished; }));
        QTest::qWait(0);
        EXPECT_EQ(window->findChildren<ErrorWindowController*>().size(), 0u);
    }
    EXPECT_FALSE(exists(target.file("made")));
    ASSERT_TRUE(exists(existing));
    EXPECT_TRUE(QDir(QString::fromStdString(existing)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(CloneRemoteSheetTest, AddsThenChangesUrlBeforeName)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    TestRepo first(TestRepo::Kind::Bare);
    TestRepo second(TestRepo::Kind::Bare);
    RepositoryController* controller = openTab(repo);
    QApplication::clipboard()->clear();
    EditRemote::execute(CommandSupport::hostOf(controller), nullptr);
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->remoteNameTextField->text(), "origin");
    EXPECT_EQ(sheet->submitButton->text(), "Add New Remote");
    const QString firstUrl = QString::fromStdString("file://" + first.path());
    sheet->urlField->urlTextField->setText(firstUrl);
    emit sheet->urlField->urlEdited();
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(configValue(repo, "remote.origin.url"), "file://" + first.path());
    ASSERT_TRUE(waitForJobs(controller));

    EditRemote::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->remotes.front());
    sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton->text(), "Edit");
    EXPECT_FALSE(sheet->submitButton->isEnabled()); // nothing changed yet
    sheet->remoteNameTextField->setText("upstream");
    sheet->urlField->urlTextField->setText(QString::fromStdString("file://" + second.path()));
    emit sheet->urlField->urlEdited();
    QTest::mouseClick(sheet->submitButton, Qt::LeftButton);
    EXPECT_FALSE(sheet->submitButton->isEnabled()); // while its job runs
    ASSERT_TRUE(waitForJobs(controller));
    EXPECT_EQ(configValue(repo, "remote.upstream.url"), "file://" + second.path());
    EXPECT_EQ(configValue(repo, "remote.origin.url"), "");
    const auto job = jobNamed(controller, "Edit 'origin'");
    ASSERT_TRUE(job);
    const QString output = job->monitor()->output();
    const qsizetype setUrl = output.indexOf("git remote set-url -- origin");
    const qsizetype rename = output.indexOf("git remote rename -- origin upstream");
    EXPECT_NE(setUrl, -1) << output.toStdString();
    EXPECT_GT(rename, setUrl) << output.toStdString();
}

// An address copied from a server's page, scp-like with a user other than "git", fills the
// sheets that take one from the clipboard as git reads it: an ssh address of that host.
TEST_F(CloneRemoteSheetTest, AnScpLikeAddressOnTheClipboardFillsTheSheets)
{
    const QString address = QStringLiteral("alice@example.com:team/lib.git");
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "file:///nowhere"});
    RepositoryController* controller = openTab(repo);
    QApplication::clipboard()->setText(address);

    EditRemote::execute(CommandSupport::hostOf(controller), nullptr);
    QPointer<EditRemoteController> remote = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(remote);
    EXPECT_EQ(remote->urlField->urlTextField->text(), address);
    EXPECT_EQ(remote->remoteNameTextField->text(), "example.com");
    remote->cancelSheet();
    ASSERT_TRUE(waitFor([&] { return !remote || !remote->isVisible(); }));

    MainWindow* window = tabOf(controller)->mainWindow();
    window->actions()->action("showCloneSheet")->trigger();
    QPointer<CloneController> clone;
    ASSERT_TRUE(waitFor([&] { return (clone = window->findChild<CloneController*>()) && clone->isVisible(); }));
    EXPECT_EQ(clone->urlField->urlTextField->text(), address);
    EXPECT_TRUE(clone->repositoryPathTextField->text().endsWith("/lib")) << clone->repositoryPathTextField->text().toStdString();
    clone->cancelSheet();
    ASSERT_TRUE(waitFor([&] { return !clone || !clone->isVisible(); }));
}

// A name starting with "-" is one git takes for a remote; a URL git would read as an option is not.
TEST_F(CloneRemoteSheetTest, RefusesOptionLikeUrlsAndUrlsWithAPasswordButTakesADashedName)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    QApplication::clipboard()->clear();
    EditRemote::execute(CommandSupport::hostOf(controller), nullptr);
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    const struct {
        QString name;
        QString url;
    } refused[] = {{"origin", "--upload-pack=touch x"},
                   {"origin", "https://user:secret@example.com/a.git"}};
    for (const auto& c : refused) {
        sheet->remoteNameTextField->setText(c.name);
        sheet->urlField->urlTextField->setText(c.url);
        emit sheet->urlField->urlEdited();
        EXPECT_FALSE(sheet->submitButton->isEnabled()) << c.url.toStdString();
        EXPECT_FALSE(sheet->statusLabel->isHidden());
    }
    sheet->urlField->urlTextField->setText("https://user@example.com/a.git");
    emit sheet->urlField->urlEdited();
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    sheet->remoteNameTextField->setText("-f");
    EXPECT_TRUE(sheet->submitButton->isEnabled()) << sheet->statusLabel->text().toStdString();
    sheet->cancelSheet();
}

TEST_F(CloneRemoteSheetTest, SubmoduleUrlChangesInTheSuperproject)
{
    TestRepo sub;
    sub.commitFile("s.txt", "s\n", "sub");
    TestRepo moved(TestRepo::Kind::Bare);
    TestRepo super;
    super.commitFile("a.txt", "a\n", "first");
    super.git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", sub.path(), "mod"});
    super.commit("add submodule");
    TestRepo module = TestRepo::at(super.file("mod"));
    RepositoryController* controller = openTab(module);
    EditRemote::execute(CommandSupport::hostOf(controller), controller->document()->repositoryData()->remotes.front());
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->syncCheckBoxContainer->isHidden());
    const QString url = QString::fromStdString(moved.path());
    sheet->urlField->urlTextField->setText(url);
    emit sheet->urlField->urlEdited();
    EXPECT_FALSE(sheet->syncCheckBoxContainer->isHidden());
    EXPECT_TRUE(sheet->syncCheckBox->isChecked());
    EXPECT_EQ(submitSheet(sheet).kind(), KrelSheetResult::Kind::success);
    EXPECT_EQ(trimmed(super.git({"config", "-f", ".gitmodules", "submodule.mod.url"})), moved.path());
}

TEST_F(CloneRemoteSheetTest, ConnectionTestAlwaysEndsAndComesBackToIdle)
{
    ServedProject served;
    GitDaemon daemon(served.root.path());
    HttpGitServer http(served.root.path(), "u", "p");
    runProgram({"git", "config", "--global", "credential.helper", "!f() { echo username=u; echo password=p; }; f"},
               served.root.path());
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    RepositoryController* controller = openTab(repo);
    QApplication::clipboard()->clear();
    EditRemote::execute(CommandSupport::hostOf(controller), nullptr);
    auto* sheet = shownSheet<EditRemoteController>(controller);
    ASSERT_TRUE(sheet);
    RemoteUrlField* field = sheet->urlField;
    const auto test = [&](const std::string& url) {
        field->urlTextField->setText(QString::fromStdString(url));
        emit field->urlEdited();
        emit field->testConnectionUrlLabel->linkActivated("test");
        EXPECT_FALSE(sheet->submitButton->isEnabled());
        EXPECT_TRUE(waitFor([&] { return !field->isTesting(); }, 30000)) << url;
    };
    test(daemon.url("project.git"));
    EXPECT_EQ(field->statusMessageLabel->text(), "Connection succeeded");
    EXPECT_TRUE(sheet->submitButton->isEnabled());
    test(http.url("missing.git"));
    EXPECT_EQ(field->statusMessageLabel->text(), "Repository not found");
    {
        // Told by git's words, which stay English for a user whose git speaks German.
        const GermanGitMessages german;
        test(http.url("missing.git"));
        EXPECT_EQ(field->statusMessageLabel->text(), "Repository not found");
    }
    test("file://" + served.root.file("nothing-here"));
    ErrorWindowController* error = nullptr;
    ASSERT_TRUE(waitFor([&] { return (error = sheet->findChild<ErrorWindowController*>()) && error->isVisible(); }));
    error->submit();
    ASSERT_TRUE(waitFor([&] { return !field->testConnectionUrlLabel->isHidden(); }));
    EXPECT_TRUE(field->statusMessageLabel->isHidden());
    EXPECT_TRUE(sheet->remoteNameTextField->isEnabled());

    // A server that never answers holds the test until the user stops it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    field->urlTextField->setText(QStringLiteral("git://127.0.0.1:%1/project.git").arg(silent.serverPort()));
    emit field->urlEdited();
    emit field->testConnectionUrlLabel->linkActivated("test");
    ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections() || silent.waitForNewConnection(10); }));
    EXPECT_TRUE(field->isTesting());
    EXPECT_TRUE(sheet->cancelButton->isEnabled());
    QTest::mouseClick(field->cancelTestButton, Qt::LeftButton);
    EXPECT_FALSE(field->isTesting());
    EXPECT_FALSE(field->testConnectionUrlLabel->isHidden());
    EXPECT_TRUE(sheet->cancelButton->isEnabled());
    EXPECT_TRUE(sheet->remoteNameTextField->isEnabled());
    sheet->cancelSheet();
}

// Escape or Cancel during a connection test ends the sheet and the git it started, so that
// nothing asks for the gone sheet's remote later.
TEST_F(CloneRemoteSheetTest, EscapeOrCancelDuringAConnectionTestEndsTheTest)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        QTcpServer silent;
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
        QPointer<CloneController> clone = chooseFileClone();
        ASSERT_TRUE(clone);
        RemoteUrlField* field = clone->urlField;
        QTest::keyClicks(field->urlTextField, QStringLiteral("git://127.0.0.1:%1/project.git").arg(silent.serverPort()));
        emit field->testConnectionUrlLabel->linkActivated("test");
        ASSERT_TRUE(waitFor([&] { return silent.hasPendingConnections() || silent.waitForNewConnection(10); }));
        QTcpSocket* connection = silent.nextPendingConnection();
        ASSERT_TRUE(connection);
        ASSERT_TRUE(field->isTesting());
        if (escape)
            QTest::keyClick(clone->focusWidget() ? clone->focusWidget() : clone.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(clone->cancelButton, Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return !clone || !clone->isVisible(); }));
        EXPECT_TRUE(waitFor([&] {
            return connection->state() == QAbstractSocket::UnconnectedState || connection->waitForDisconnected(10);
        })) << "git still connects for the closed sheet";
    }
}

TEST_F(CloneRemoteSheetTest, SubmitThatCannotScheduleItsJobEndsWithAnError)
{
    TempDir folder;
    Remote origin;
    TestRepo repo = cloneWithOrigin(origin, folder);
    repo.tag("v1");
    const GitModulePtr module = GitModule::locate(QString::fromStdString(repo.path()));
    const auto tag = std::dynamic_pointer_cast<const Tag>(
        Reference::create(Sha::fromString(QString::fromStdString(repo.revParse("v1"))).value(), false, "refs/tags/v1",
                          std::nullopt, QString(), Reference::epoch()));
    ASSERT_TRUE(tag);
    // No repository tab: the push has nowhere to run.
    auto* sheet = new PushTagController(CommandSupport::hostOf(nullptr), module, tag, nullptr);
    sheet->showSheet(manager().openNewWindow());
    const KrelSheetResult result = submitSheet(sheet);
    EXPECT_EQ(result.kind(), KrelSheetResult::Kind::error);
    ASSERT_TRUE(result.error());
    EXPECT_NE(result.error()->description().indexOf("cannot run"), -1);
}

} // namespace
} // namespace krel::test
