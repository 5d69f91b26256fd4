/*
 * Drives the passphrase sheet through its real widgets, against an ed25519 key that ssh-keygen has
 * just locked with the test passphrase. A wrong entry must fail the check and leave the sheet
 * open; an accepted one ends it with success and puts the passphrase in the secret store. The
 * tests hook the sheet's signals before they submit, then turn the event loop until the answer
 * arrives.
 */
#include "Credentials/SshPassphraseController.h"
#include "Runs/Environment/ChildEnvironment.h"
#include "SecretWatch.h"
#include "TestSecrets.h"
#include "support/SecretTool.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace krel::test {
namespace {

// A key locked with the test passphrase, and its sheet over a shown window.
class SshPassphraseSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiApplication();
        const std::string key = dir.file("id_ed25519");
        // A failure here ends SetUp before the window and the sheet exist, and gtest then skips
        // the test body.
        ASSERT_EQ(runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-N", passphrase, "-f", key}, dir.path()).exitCode, 0);
        keyPath = QString::fromStdString(key);
        window = std::make_unique<QWidget>();
        window->show();
        sheet = new SshPassphraseController(QStringLiteral("id_ed25519"), keyPath);
    }

    TempDir dir;
    QString keyPath;
    std::unique_ptr<QWidget> window; // made once the application is
    SshPassphraseController* sheet = nullptr;
};

TEST_F(SshPassphraseSheet, OnlyAPassphraseTheKeyAcceptsIsStored)
{
    // The sheet is destroyed some time after it succeeds. The QPointer turns null at that moment,
    // so the last check can wait for it without touching a dead object.
    QPointer<SshPassphraseController> alive(sheet);
    bool succeeded = false;
    QObject::connect(sheet, &KrelSheetController::sheetEnded, [&](KrelSheetController* ended) {
        succeeded = ended->result.kind() == KrelSheetResult::Kind::success;
    });
    sheet->showSheet(window.get());
    EXPECT_EQ(sheet->informativeLabel->text(), QStringLiteral("Enter passphrase for SSH key 'id_ed25519'"));

    bool failed = false;
    QObject::connect(sheet, &SshPassphraseController::checkFailed, [&] { failed = true; });
    sheet->passwordSecureTextField->setText(QStringLiteral("wrong one"));
    sheet->submitButton->click();
    // The check runs off the GUI thread: the event loop turns until it reports.
    ASSERT_TRUE(waitFor([&] { return failed; }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->statusLabel->text(), QStringLiteral("Incorrect passphrase"));
    // An empty answer means that the refused passphrase was not stored.
    EXPECT_EQ(secretToolLookup(QStringLiteral("Krel.ssh.") + keyPath, keyPath), QByteArray());

    // The watch starts before the right passphrase is submitted, so it spans the whole check of
    // it, and finish() comes before the lookup below, which therefore runs outside the watch.
    SecretWatch watch(passphrase, ChildEnvironment::askPassToken().toStdString());
    sheet->passwordSecureTextField->setText(QString::fromStdString(passphrase));
    sheet->submitButton->click();
    ASSERT_TRUE(waitFor([&] { return succeeded; }));
    watch.finish();
    EXPECT_EQ(secretToolLookup(QStringLiteral("Krel.ssh.") + keyPath, keyPath), QByteArray::fromStdString(passphrase));
    // ssh-keygen got the passphrase through its askpass pipe, never as an argument.
    EXPECT_EQ(watch.leaks(), std::set<std::string>());
    EXPECT_TRUE(waitFor([&] { return alive.isNull(); }));
}

// A user who mistypes types again at once and presses Return: that is the next try, never Cancel.
TEST_F(SshPassphraseSheet, TypingAgainAfterAWrongPassphraseTriesAgain)
{
    std::optional<KrelSheetResult::Kind> ended;
    QObject::connect(sheet, &KrelSheetController::sheetEnded,
                     [&](KrelSheetController* done) { ended = done->result.kind(); });
    bool failed = false;
    QObject::connect(sheet, &SshPassphraseController::checkFailed, [&] { failed = true; });
    sheet->showSheet(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // Keys go to whatever widget has the focus, and that is null until the window is active and
    // the field has taken it.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == sheet->passwordSecureTextField; }));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("wrong one"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return failed; }));
    // Nothing puts the focus back between the tries. Had it moved to another button after the
    // failure, these keys and Return would land there.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(passphrase));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The wait ends on any result, so a cancelled sheet fails the comparison below instead of
    // running out the time.
    ASSERT_TRUE(waitFor([&] { return ended.has_value(); }));
    EXPECT_EQ(*ended, KrelSheetResult::Kind::success);
    EXPECT_EQ(secretToolLookup(QStringLiteral("Krel.ssh.") + keyPath, keyPath), QByteArray::fromStdString(passphrase));
}

} // namespace
} // namespace krel::test
