/*
 * Tests the sheets that choose and generate SSH keys, using real keys from ssh-keygen and, in one
 * test, a real git run against an SSH server. The suite makes one set of keys in a temporary
 * ".ssh" folder and every test may read it; the chosen keys live in the standard preferences,
 * which are cleared before and after each test. Tests act on a sheet's widgets and compare the
 * outcome with ssh-keygen or with the stored preference. Some expect an exact list of the shared
 * folder, so a test that adds a key there has to remove it.
 */
#include "Accounts/AccountsFeature.h"
#include "Accounts/SshKeys/ConfigureSshKeysController.h"
#include "Accounts/SshKeys/GenerateSshKeyController.h"
#include "AccountsTestSupport.h"
#include "Credentials/AskPassController.h"
#include "Credentials/SshPassphraseController.h"
#include "Runs/Environment/GitRunSettings.h"
#include "Runs/GitRequest.h"
#include "Sheets/ErrorWindowController.h"
#include "support/HelperBus.h"
#include "support/SecretTool.h"
#include "ui/Credentials/SshServer.h"
#include "ui/Window/WindowTestSupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <filesystem>

namespace krel::test {
namespace {

const std::string lockedPassphrase = "open sesame";

// A home folder's ".ssh" with keys of every type, a dotted name and one behind a passphrase.
class SshKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home_ = new TempDir;
        std::filesystem::create_directories(sshDir());
        // The empty "-N" makes keys without a passphrase, so ssh-keygen asks nothing. The dot in
        // "id.work" checks that a name is not cut at it as if an extension followed.
        for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
                 {"id_rsa", "rsa"}, {"id_ecdsa", "ecdsa"}, {"id_ed25519", "ed25519"}, {"id.work", "ed25519"}})
            runProgram({"ssh-keygen", "-q", "-t", type, "-N", "", "-C", name + "@example.com", "-f", sshDir() + "/" + name}, {});
        runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", lockedPassphrase, "-f", sshDir() + "/locked"}, {});
    }
    static void TearDownTestSuite() { delete home_; }
    void SetUp() override
    {
        installAccountsOnce();
        // The preferences are shared by the whole process, so a choice left by an earlier test
        // would show up here as ticked keys.
        defaults().remove(PreferenceKey::sshKeys);
        window_.show();
    }
    void TearDown() override { defaults().remove(PreferenceKey::sshKeys); }

    static std::string sshDir() { return home_->file(".ssh"); }
    // The path of the private key, which is the form the preference stores. The sheet lists the
    // same key by its public file's name, so "id_rsa" here is "id_rsa.pub" in row().
    static QString key(const std::string& name) { return QString::fromStdString(sshDir() + "/" + name); }
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    // Gives -1 while the key is not listed, so a test can poll it until a generated key appears.
    // The index also serves for the table, whose rows follow the order of sshKeys().
    static int row(ConfigureSshKeysController& sheet, const QString& fileName)
    {
        for (int i = 0; i < sheet.sshKeys().size(); ++i)
            if (sheet.sshKeys()[i].keyFileName == fileName)
                return i;
        return -1;
    }
    // Ticks a row and waits for its check; `passphrase` answers a passphrase sheet.
    static void tick(ConfigureSshKeysController& sheet, const QString& fileName,
                     const std::optional<std::string>& passphrase = std::nullopt)
    {
        bool finished = false;
        // Connected before the box is ticked, so a check that ends at once is not missed.
        auto connection = QObject::connect(&sheet, &ConfigureSshKeysController::keyCheckFinished, [&] { finished = true; });
        sheet.tableView()->item(row(sheet, fileName), 0)->setCheckState(Qt::Checked);
        ASSERT_TRUE(waitFor([&] {
            if (passphrase) {
                // Looked for at every poll, because the passphrase sheet appears some time after
                // the tick. The "answered" property marks a sheet that has been dealt with, so one
                // still visible at the next poll is not submitted twice.
                for (QWidget* widget : QApplication::allWidgets()) {
                    auto* ask = qobject_cast<SshPassphraseController*>(widget);
                    if (ask && ask->isVisible() && !ask->property("answered").toBool()) {
                        ask->setProperty("answered", true);
                        ask->passwordSecureTextField->setText(QString::fromStdString(*passphrase));
                        ask->submitButton->click();
                    }
                }
            }
            return finished;
        }, 30000));
        // The handler writes to a local of this call, so the connection ends with it.
        QObject::disconnect(connection);
    }

    // Clicks "Generate New…" on the keys sheet; the generation sheet it shows, none when it did not.
    static GenerateSshKeyController* openGenerateSheet(ConfigureSshKeysController& sheet)
    {
        // The button is found by its caption, so changing the caption means changing it here too.
        for (QPushButton* button : sheet.findChildren<QPushButton*>())
            if (button->text() == "Generate New…")
                QTest::mouseClick(button, Qt::LeftButton);
        GenerateSshKeyController* generate = nullptr;
        waitFor([&] {
            // The new sheet is searched for among the top-level windows, since the keys sheet
            // hands out no pointer to it. After 30 seconds without one the result is null, which
            // callers assert on.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<GenerateSshKeyController*>(widget); shown && shown->isVisible())
                    generate = shown;
            return generate != nullptr;
        }, 30000);
        return generate;
    }

    static TempDir* home_;
    QApplication& app_ = windowTestApplication();
    QWidget window_;
};

// Static because SetUpTestSuite() runs before any fixture object exists; the folder and its keys
// then serve every test of the suite.
TempDir* SshKeysTest::home_ = nullptr;

// Checks what the sheet shows against ssh-keygen and the files themselves, with no key chosen.
TEST_F(SshKeysTest, EveryKeyShowsItsFingerprintAsSshKeygenDoesAndItsKeyText)
{
    ConfigureSshKeysController sheet(defaults(), &window_, QString::fromStdString(sshDir()));
    QStringList names;
    for (const SshKeyDetails& details : sheet.sshKeys())
        names << details.keyFileName;
    // Sorted by name, where "." comes before "_", so "id.work" stands first.
    EXPECT_EQ(names, (QStringList{"id.work.pub", "id_ecdsa.pub", "id_ed25519.pub", "id_rsa.pub", "locked.pub"}));
    for (const SshKeyDetails& details : sheet.sshKeys()) {
        const std::string pub = details.keyFilePath.toStdString() + ".pub";
        const std::string listed = runProgram({"ssh-keygen", "-lf", pub}, {}).out;
        // Takes the second word of the ssh-keygen line. In "256 SHA256:abc me (ED25519)" the
        // spaces are at 3 and 14, so ten characters from 4 on are kept: "SHA256:abc".
        EXPECT_EQ(details.sha256.toStdString(), listed.substr(listed.find(' ') + 1, listed.find(' ', listed.find(' ') + 1) - listed.find(' ') - 1))
            << pub;
        const std::string text = fileBytes(pub);
        // The sheet shows the type and the key without the comment, so the file's text is cut at
        // its second space.
        EXPECT_EQ(details.publicKey.toStdString(), text.substr(0, text.find(' ', text.find(' ') + 1))) << pub;
        EXPECT_FALSE(details.isActive);
    }
    sheet.tableView()->selectRow(row(sheet, "id_rsa.pub"));
    EXPECT_EQ(sheet.locationLabel()->text(), key("id_rsa"));
    EXPECT_TRUE(sheet.sshConfigurationIcon()->isHidden());
    // With nothing ticked, ssh is left to its agent, and the label says so.
    EXPECT_EQ(sheet.sshConfigurationLabel()->text(), "default system ssh-agent");
}

TEST_F(SshKeysTest, StoredKeysAreTickedAndMissingOnesReportedAndDropped)
{
    TempDir elsewhere;
    runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", elsewhere.file("deploy")}, {});
    const QString outside = QString::fromStdString(elsewhere.file("deploy"));
    const QString gone = QString::fromStdString(elsewhere.file("gone"));
    // Four stored entries for four cases: a key of the folder, one outside it, one that does not
    // exist, and one stored by its public file's path.
    defaults().set(PreferenceKey::sshKeys, QStringList{key("id_rsa"), outside, gone, key("id_ecdsa.pub")});
    auto* shown = new ConfigureSshKeysController(defaults(), nullptr, QString::fromStdString(sshDir()));
    shown->showSheet(&window_);
    ConfigureSshKeysController& sheet = *shown;
    QStringList active;
    for (const SshKeyDetails& details : sheet.sshKeys())
        if (details.isActive)
            active << details.keyFilePath;
    // The entry that ended in ".pub" now counts as its private key, and the missing one is gone.
    // The order is the sheet's, not that of the preference.
    EXPECT_EQ(active, (QStringList{outside, key("id_ecdsa"), key("id_rsa")}));
    EXPECT_EQ(sheet.sshConfigurationLabel()->text(), "deploy.pub, id_ecdsa.pub, id_rsa.pub");
    EXPECT_EQ(sheet.statusLabel->text(), "Note: you can't use multiple SSH keys on the same server");
    // The missing key is reported in a window of its own, so all widgets are searched and its text
    // is matched.
    EXPECT_TRUE(waitFor([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* error = qobject_cast<ErrorWindowController*>(widget); error && error->isVisible())
                if (error->errorTextView()->toPlainText().contains("Cannot find private key: '" + gone + "'"))
                    return true;
        return false;
    }));
    // Submitting writes back the list as the sheet holds it, so the missing entry and the ".pub"
    // ending disappear from the preference for good.
    sheet.submitButton->click();
    EXPECT_EQ(defaults().value(PreferenceKey::sshKeys), (QStringList{outside, key("id_ecdsa"), key("id_rsa")}));
}

// Follows a chosen key from the tick to a git run. The server is given the locked key alone, so
// the login works only if that key is offered and its stored passphrase unlocks it.
TEST_F(SshKeysTest, ChosenKeysAndAStoredPassphraseTakeGitToAnSshServer)
{
    TempDir serverDir;
    SshServer server(serverDir, fileBytes(sshDir() + "/locked.pub"));
    TempDir remoteDir;
    runProgram({"git", "init", "-q", "--bare", remoteDir.file("remote.git")}, {});
    HelperBus bus;

    ConfigureSshKeysController sheet(defaults(), &window_, QString::fromStdString(sshDir()));
    tick(sheet, "id.work.pub");
    tick(sheet, "locked.pub", lockedPassphrase);
    // Ticking a key behind a passphrase stores the passphrase under the key's path, and that is
    // where the later git run can get it without asking.
    EXPECT_EQ(secretToolLookup("Krel.ssh." + key("locked"), key("locked")), QByteArray::fromStdString(lockedPassphrase));
    sheet.submitButton->click();
    EXPECT_EQ(defaults().value(PreferenceKey::sshKeys), (QStringList{key("id.work"), key("locked")}));
    // Submitting must reach the settings that git runs use, not just the preference.
    EXPECT_EQ(GitRunSettings::current().sshKeys, (QStringList{key("id.work"), key("locked")}));

    // ssh finds its known hosts in the account's real home: a wrapper keeps them in the test's folder.
    const std::string wrapper = serverDir.file("bin");
    std::filesystem::create_directories(wrapper);
    // IdentitiesOnly keeps ssh from offering other keys of an agent, which would blur what the
    // test proves. The unknown host is accepted without a question. The real ssh is called by its
    // full path, since the wrapper comes first on PATH and would otherwise call itself.
    writeFile(wrapper + "/ssh", "#!/bin/sh\nexec /usr/bin/ssh -o IdentitiesOnly=yes -o StrictHostKeyChecking=no "
                                "-o UserKnownHostsFile=" + serverDir.file("known_hosts") + " \"$@\"\n");
    // The file needs its execute bit, or the search through PATH would pass it over.
    std::filesystem::permissions(wrapper + "/ssh", std::filesystem::perms::owner_all);
    GitRequest request;
    request.command = {"ls-remote", QString::fromStdString("ssh://root@127.0.0.1:" + std::to_string(server.port()) +
                                                           remoteDir.file("remote.git"))};
    request.env = {{"PATH", QString::fromStdString(wrapper) + ":" + qEnvironmentVariable("PATH")}};
    std::optional<GitResponse> response;
    // Git runs on a thread of its own while this one keeps handling events, so a question for the
    // passphrase could appear and be seen.
    std::thread run([&] { response = request.run({.silent = true}); });
    bool asked = false;
    waitFor([&] {
        // Stays true once a question has been visible, even if it closes before the next poll.
        for (QWidget* widget : QApplication::allWidgets())
            asked = asked || (qobject_cast<AskPassController*>(widget) && widget->isVisible());
        return response.has_value();
    }, 60000);
    // Joined before any assertion: a failed ASSERT returns at once, and destroying a thread that
    // was not joined ends the program.
    run.join();
    ASSERT_TRUE(response && response->ok()) << (response ? response->error().description().toStdString() : "");
    EXPECT_FALSE(asked);
}

TEST_F(SshKeysTest, GenerationRefusesBadNamesAndMakesAnEd25519KeyWithTheAddress)
{
    GenerateSshKeyController sheet(&window_, QString::fromStdString(sshDir()));
    struct Case {
        const char* name;
        const char* email;
        bool enabled;
        const char* status; // nullptr: hidden
    };
    // Incomplete input just disables the button, while a name that cannot be used also gets a
    // message. The whole name is compared, so "id_ed25519x" and " id_ed25519" are free although
    // "id_ed25519" is taken. Names with a slash and the two dot names would point elsewhere than
    // at a file in the folder.
    const Case cases[] = {
        {"", "me@example.com", false, nullptr},
        {"   ", "me@example.com", false, nullptr},
        {"fresh", "  ", false, nullptr},
        {"id_ed25519", "me@example.com", false, "SSH key 'id_ed25519' already exists"},
        {"id_ed25519x", "me@example.com", true, nullptr},
        {" id_ed25519", "me@example.com", true, nullptr},
        {"sub/key", "me@example.com", false, "'sub/key' is not a file name"},
        {".", "me@example.com", false, "'.' is not a file name"},
        {"..", "me@example.com", false, "'..' is not a file name"},
        {"fresh", "me@example.com", true, nullptr},
    };
    // One sheet takes all cases in turn, so they also check that a message goes away again:
    // "id_ed25519" brings one up and "id_ed25519x" must hide it.
    for (const Case& c : cases) {
        sheet.keynameTextField->setText(c.name);
        sheet.emailTextField->setText(c.email);
        EXPECT_EQ(sheet.submitButton->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(!sheet.statusLabel->isHidden(), c.status != nullptr) << c.name;
        if (c.status) {
            EXPECT_EQ(sheet.statusLabel->text(), c.status);
        }
    }
    std::optional<KrelSheetResult> result;
    auto* shown = new GenerateSshKeyController(nullptr, QString::fromStdString(sshDir()));
    // The path is read while the sheet is ending, so the test does not touch the sheet after it
    // has closed.
    QObject::connect(shown, &KrelSheetController::sheetEnded, [&](KrelSheetController* ended) {
        result = ended->result;
        EXPECT_EQ(static_cast<GenerateSshKeyController*>(ended)->resultKeyPath(), key("fresh"));
    });
    shown->showSheet(&window_);
    shown->keynameTextField->setText("fresh");
    shown->emailTextField->setText("me@example.com");
    shown->submitButton->click();
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(result->kind(), KrelSheetResult::Kind::success);
    const std::string listed = runProgram({"ssh-keygen", "-lf", sshDir() + "/fresh.pub"}, {}).out;
    // The ssh-keygen line ends in the comment and the type, so one search proves both the address
    // and the kind of key.
    EXPECT_NE(listed.find("me@example.com (ED25519)"), std::string::npos) << listed;
    // Reading the public key out of the private one with an empty passphrase succeeds only when
    // the key has none.
    EXPECT_EQ(runProgram({"ssh-keygen", "-y", "-P", "", "-f", sshDir() + "/fresh"}, {}).exitCode, 0);
    // Both files go again, because other tests expect the exact list of the shared folder and may
    // run after this one.
    std::filesystem::remove(sshDir() + "/fresh");
    std::filesystem::remove(sshDir() + "/fresh.pub");
}

TEST_F(SshKeysTest, AFirstKeyMakesTheMissingSshFolderPrivateToTheUser)
{
    // A home of its own, in which ".ssh" is not created, so the generation has to make it.
    TempDir home;
    const std::string folder = home.file(".ssh");
    ConfigureSshKeysController sheet(defaults(), nullptr, QString::fromStdString(folder));
    sheet.showSheet(&window_);
    GenerateSshKeyController* generate = openGenerateSheet(sheet);
    ASSERT_TRUE(generate);
    QTest::keyClicks(generate->keynameTextField, "first");
    QTest::keyClicks(generate->emailTextField, "me@example.com");
    QTest::mouseClick(generate->submitButton, Qt::LeftButton);
    // The row appears once the key has been made and the keys sheet has taken it in, so this waits
    // for both.
    ASSERT_TRUE(waitFor([&] { return row(sheet, "first.pub") >= 0; }, 30000));
    EXPECT_EQ(runProgram({"ssh-keygen", "-y", "-P", "", "-f", folder + "/first"}, {}).exitCode, 0);
    // The folder must have mode 0700: all rights for the owner and none for the group or others.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    sheet.cancelButton->click();
}

// Types the passphrase as a user would and checks the button and the message at each stage.
TEST_F(SshKeysTest, AKeyCanBeGeneratedBehindAPassphraseTypedTwiceAlike)
{
    TempDir home;
    const std::string folder = home.file(".ssh");
    ConfigureSshKeysController sheet(defaults(), nullptr, QString::fromStdString(folder));
    sheet.showSheet(&window_);
    GenerateSshKeyController* generate = openGenerateSheet(sheet);
    ASSERT_TRUE(generate);
    QTest::keyClicks(generate->keynameTextField, "guarded");
    QTest::keyClicks(generate->emailTextField, "me@example.com");
    QTest::keyClicks(generate->passphraseTextField, "open sesame");
    EXPECT_FALSE(generate->submitButton->isEnabled()) << "the passphrase is not confirmed yet";
    // Differs from the first in the case of its last letter, so the comparison must be exact.
    QTest::keyClicks(generate->passphraseConfirmationTextField, "open sesamE");
    EXPECT_FALSE(generate->submitButton->isEnabled());
    EXPECT_EQ(generate->statusLabel->text(), "The passphrases do not match");
    // Corrects that one letter; both the message and the disabled button must follow without
    // anything else being touched.
    QTest::keyClick(generate->passphraseConfirmationTextField, Qt::Key_Backspace);
    QTest::keyClicks(generate->passphraseConfirmationTextField, "e");
    EXPECT_TRUE(generate->statusLabel->isHidden());
    ASSERT_TRUE(generate->submitButton->isEnabled());
    QTest::mouseClick(generate->submitButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return row(sheet, "guarded.pub") >= 0; }, 30000));
    // Two runs are needed: the empty passphrase must fail, which shows the key is locked, and the
    // typed one must open it, which shows it was passed on unchanged.
    EXPECT_NE(runProgram({"ssh-keygen", "-y", "-P", "", "-f", folder + "/guarded"}, {}).exitCode, 0);
    EXPECT_EQ(runProgram({"ssh-keygen", "-y", "-P", "open sesame", "-f", folder + "/guarded"}, {}).exitCode, 0);
    sheet.cancelButton->click();
}

} // namespace
} // namespace krel::test
