/*
 * Tests listing SSH public keys, generating key pairs and checking passphrases, with ssh-keygen
 * itself as the judge of the keys made. Generation and each check run inside watchProcesses, which
 * does the work on a second thread while the calling thread scans the process list. The keys build
 * on each other: the protected, open and slow ones are made first, then used by the table of
 * passphrase checks.
 */
#include "Git/Commands/Keys/Keys.h"
#include "git/Support/QueryHelpers.h"
#include "support/Processes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace krel;
using namespace krel::test;
using namespace krel;
using Validation = git::keys::PassphraseCheck;

namespace {

// Watches every process's arguments and environment while `work` runs: whether an ssh-keygen
// of a key under `keyFolder` was seen, and whether any process showed `secret`.
struct ProcessWatch {
    // Shows that the scan caught the program at work; without it, a `sawSecret` of false could
    // merely mean that nothing was seen.
    bool sawKeygen = false;
    bool sawSecret = false;
};

ProcessWatch watchProcesses(const std::string& secret, const std::string& keyFolder, const std::function<void()>& work)
{
    ProcessWatch watch;
    // Atomic because the worker sets it while the scanning loop reads it.
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done) {
        for (const auto& folder : processFolders()) {
            const std::string cmdline = procFile(folder / "cmdline");
            const std::string environ = procFile(folder / "environ");
            // Both texts must be in one command line, so an ssh-keygen started elsewhere on the
            // machine for another key does not count.
            watch.sawKeygen |= cmdline.find("ssh-keygen") != std::string::npos && cmdline.find(keyFolder) != std::string::npos;
            watch.sawSecret |= cmdline.find(secret) != std::string::npos || environ.find(secret) != std::string::npos;
        }
    }
    // The loop ends once the work is done, and join then waits for the thread itself to finish.
    // Very short work may end between two scans without being seen.
    worker.join();
    return watch;
}

} // namespace

TEST(SshKeys, ListsThePublicKeysOfTheFolder)
{
    TempDir home;
    const std::string ssh = home.file(".ssh");
    writeFile(ssh + "/id_ed25519", "private");
    writeFile(ssh + "/id_ed25519.pub", "ssh-ed25519 AAAA me@x\n");
    writeFile(ssh + "/id_rsa", "private without public");
    writeFile(ssh + "/known_hosts", "host");
    writeFile(ssh + "/orphan.pub", "ssh-ed25519 BBBB orphan");
    // A folder with the right ending must be left out, just like a private key without its public
    // half.
    std::filesystem::create_directory(ssh + "/folder.pub");
    auto keys = git::keys::sshKeys(qs(ssh));
    ASSERT_TRUE(keys.ok());
    // Sorted first, so that the comparison does not depend on the order in which the folder is
    // read.
    std::sort(keys.value().begin(), keys.value().end(), [](const SshKey& a, const SshKey& b) { return a.title < b.title; });
    // The path drops the .pub ending while the title keeps it. A public key is listed even without
    // its private half, as the orphan shows.
    EXPECT_EQ(keys.value(), (QList<SshKey>{{qs(ssh + "/id_ed25519"), "id_ed25519.pub", "ssh-ed25519 AAAA me@x\n"},
                                           {qs(ssh + "/orphan"), "orphan.pub", "ssh-ed25519 BBBB orphan"}}));

    const auto missing = git::keys::sshKeys(qs(home.file("none")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, krel::ResultError::Kind::notFound);
}

TEST(SshKeys, GeneratesKeysAndChecksPassphrasesWithoutShowingThem)
{
    TempDir dir;
    const QString protectedKey = qs(dir.file("protected"));
    // The watch sees the whole machine, where another run of this test may show its own secret.
    const std::string secret = "s3cret " + std::to_string(::getpid()) + " passphrase \\ with 'quotes'";
    const auto generation = watchProcesses(secret, dir.path(), [&] {
        const auto made = git::keys::generateSshKey("Ann Example <ann@x>", protectedKey, qs(secret));
        EXPECT_TRUE(made.ok()) << made.error().description().toStdString();
    });
    EXPECT_FALSE(generation.sawSecret);
    const std::string publicKey = fileBytes(dir.file("protected.pub"));
    EXPECT_EQ(publicKey.rfind("ssh-ed25519 ", 0), 0u);
    EXPECT_NE(publicKey.find(" Ann Example <ann@x>\n"), std::string::npos) << publicKey;
    // With -y, ssh-keygen derives the public key and must decrypt the private one for that, so
    // exit code 0 proves the passphrase. Its quotes, backslash and spaces must have arrived
    // unchanged. The empty passphrase on the next line has to fail, or the key would not be
    // encrypted.
    EXPECT_EQ(runProgram({"ssh-keygen", "-y", "-P", secret, "-f", protectedKey.toStdString()}, dir.path()).exitCode, 0);
    EXPECT_NE(runProgram({"ssh-keygen", "-y", "-P", "", "-f", protectedKey.toStdString()}, dir.path()).exitCode, 0);
    // Hidden entries are included, so a helper file left behind by the generation would show up
    // here.
    EXPECT_EQ(QDir(qs(dir.path())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"protected", "protected.pub"}));

    const QString openKey = qs(dir.file("open"));
    // Without a passphrase the key is stored unencrypted.
    ASSERT_TRUE(git::keys::generateSshKey("open@x", openKey, std::nullopt).ok());
    // An existing key is never replaced.
    const std::string before = fileBytes(dir.file("open"));
    EXPECT_FALSE(git::keys::generateSshKey("again@x", openKey, qs("y")).ok());
    EXPECT_EQ(fileBytes(dir.file("open")), before);

    // A key with many key-derivation rounds keeps ssh-keygen running long enough to be seen.
    const std::string slowKey = dir.file("slow");
    // Here the secret does stand in an argument, but no watch is running and the process has ended
    // before the next one starts.
    ASSERT_EQ(runProgram({"ssh-keygen", "-q", "-t", "ed25519", "-a", "64", "-N", secret, "-f", slowKey}, dir.path()).exitCode, 0);
    // A missing passphrase for an encrypted key counts as a wrong one. An unencrypted key accepts
    // any passphrase, since there is nothing to decrypt.
    struct Case {
        QString key;
        std::optional<QString> passphrase;
        Validation expected;
    } cases[] = {
        {qs(slowKey), qs(secret), Validation::success},
        {qs(slowKey), qs("wrong"), Validation::incorrectPassphrase},
        {qs(slowKey), std::nullopt, Validation::incorrectPassphrase},
        {protectedKey, qs(secret), Validation::success},
        {openKey, std::nullopt, Validation::success},
        {openKey, qs("anything"), Validation::success},
    };
    // A busy machine may run one slow check between two scans; the watch must have seen at least
    // one, or it proves nothing.
    bool sawSlowKeygen = false;
    for (const auto& c : cases) {
        const auto watch = watchProcesses(secret, dir.path(), [&] {
            const auto result = git::keys::checkSshPassphrase(c.key, c.passphrase);
            // A failed ASSERT leaves only this lambda; the worker still sets `done` afterwards, so
            // the scan ends.
            ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
            EXPECT_EQ(result.value(), c.expected) << c.key.toStdString();
        });
        EXPECT_FALSE(watch.sawSecret);
        // Only the slow key counts, because the checks of the others may be too quick to catch.
        sawSlowKeygen |= c.key == qs(slowKey) && watch.sawKeygen;
    }
    EXPECT_TRUE(sawSlowKeygen);

    // No file has this name. The result must be an error carrying ssh-keygen's own message, not
    // the answer that the passphrase is incorrect.
    const auto notAKey = git::keys::checkSshPassphrase(qs(dir.file("protected.pub")) + ".none", qs("x"));
    ASSERT_FALSE(notAKey.ok());
    EXPECT_EQ(notAKey.error().kind, krel::ResultError::Kind::gitUnknownError);
    EXPECT_TRUE(notAKey.error().stderrText.contains("No such file")) << notAKey.error().description().toStdString();
}
