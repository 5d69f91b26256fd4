/*
 * Tests how secret keys are read from gpg's colon-separated listing, at three levels. The first
 * test makes real keys in a temporary GNUPGHOME and lists them; the second puts a script in gpg's
 * place to check which program is chosen and how failures are told apart; the third feeds text
 * straight to the parser. In each of them a key is given by its ID and its identities joined with
 * a comma.
 */
#include "Git/Commands/Keys/Keys.h"
#include "git/Support/QueryHelpers.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace krel;
using namespace krel::test;

namespace {

// gpg in a private home; `timeout` keeps a missing or stuck agent from hanging the test.
RunResult gpgIn(const std::string& home, std::vector<std::string> args)
{
    // Batch mode, loopback and an empty passphrase together keep gpg from opening a prompt, which
    // nobody could answer here.
    args.insert(args.begin(), {"timeout", "60", "gpg", "--batch", "--pinentry-mode", "loopback", "--passphrase", ""});
    return runProgram(args, home, {}, {{"GNUPGHOME", home}});
}

// Points the process's GNUPGHOME at `home` while it lives (the listing's gpg inherits it), and
// stops the agent gpg started for it.
class GnupgHome {
public:
    // The old value is saved before the body replaces it; the destructor relies on that to restore
    // the environment.
    explicit GnupgHome(const std::string& home) : home_(home), old_(qgetenv("GNUPGHOME"))
    {
        qputenv("GNUPGHOME", home.c_str());
    }
    ~GnupgHome()
    {
        runProgram({"timeout", "30", "gpgconf", "--kill", "gpg-agent"}, home_, {}, {{"GNUPGHOME", home_}});
        // A null array means the variable was not set at all, while an empty one means it was set
        // to nothing; each state is restored as it was.
        if (old_.isNull())
            qunsetenv("GNUPGHOME");
        else
            qputenv("GNUPGHOME", old_);
    }

private:
    std::string home_;
    QByteArray old_;
};

} // namespace

TEST(GpgKeys, ListsTheSigningKeysOfGnupgHome)
{
    TempDir home;
    // gpg warns about a home that others can access, so only the owner keeps permissions.
    std::filesystem::permissions(home.path(), std::filesystem::perms::owner_all);
    // Declared after `home` and so destroyed before it: the agent is stopped and the variable
    // restored while the folder object still exists.
    const GnupgHome env(home.path());
    const auto none = git::keys::gpgKeys();
    ASSERT_TRUE(none.ok()) << none.error().description().toStdString();
    EXPECT_TRUE(none.value().isEmpty());

    auto made = gpgIn(home.path(), {"--quick-gen-key", "Ann Example <ann@x>", "ed25519", "sign", "never"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::string fpr;
    // The first fpr record belongs to the primary key. Its fingerprint is the tenth field: 3
    // letters and 9 colons come before it, so it starts at offset 12 and runs for 40 digits.
    for (const std::string& line : splitLines(gpgIn(home.path(), {"--list-secret-keys", "--with-colons"}).out))
        if (fpr.empty() && line.rfind("fpr:", 0) == 0)
            fpr = line.substr(12, 40);
    ASSERT_EQ(fpr.size(), 40u);
    made = gpgIn(home.path(), {"--quick-add-uid", fpr, "Ann at Work <ann@work>"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The addresses in the order gpg lists the identities.
    QStringList addresses;
    // Field 9, counted from zero, is the user ID. Everything after the first `<` is kept and the
    // bracket put back: "Ann at Work <ann@work>" gives "<ann@work>".
    for (const std::string& line : splitLines(gpgIn(home.path(), {"--list-secret-keys", "--with-colons"}).out))
        if (line.rfind("uid:", 0) == 0)
            addresses.append(qs(line).split(':')[9].section('<', 1).prepend('<'));
    // Made as if on 1 January 2020 and valid for one day, so this key has long expired and the
    // listing must leave it out.
    made = gpgIn(home.path(), {"--faked-system-time", "20200101T000000", "--quick-gen-key", "Old <old@x>", "ed25519",
                               "sign", "1d"});
    ASSERT_EQ(made.exitCode, 0) << made.err;

    LogCapture log(krel::LogLevel::Warning);
    const auto keys = git::keys::gpgKeys();
    ASSERT_TRUE(keys.ok()) << keys.error().description().toStdString();
    ASSERT_EQ(keys.value().size(), 1);
    // Dropping the first 24 of the 40 fingerprint digits leaves the last 16, which are the long
    // key ID.
    EXPECT_EQ(keys.value()[0].key.toStdString(), fpr.substr(24));
    EXPECT_EQ(addresses.size(), 2);
    EXPECT_EQ(keys.value()[0].userIdentities, addresses.join(", "));
    // Exactly one warning, for the expired key, whose validity field is e.
    EXPECT_TRUE(log.messages().filter(QRegularExpression("^Skip untrusted key [0-9A-F]{16} marked as e$")).size() == 1)
        << log.messages().join('|').toStdString();
}

TEST(GpgKeys, FirstInstalledGpgIsRun)
{
    TempDir dir;
    const std::string script = dir.file("bin/gpg");
    writeFile(script, "#!/bin/sh\nprintf 'sec:u:255:22:AAAABBBBCCCCDDDD:1::::::scESC:\\nuid:u::::1::H::Script <s@x>::::::::::0:\\n'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const QString missing = qs(dir.file("missing/gpg"));

    // The missing path is passed over and the script is taken. Had the search gone on to the real
    // gpg, the made-up key would not be in the result.
    const auto first = git::keys::gpgKeys({missing, qs(script), "/usr/bin/gpg"});
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.value(), (QList<GpgKey>{{"AAAABBBBCCCCDDDD", "<s@x>"}}));
    const auto none = git::keys::gpgKeys({missing});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, krel::ResultError::Kind::notFound);
    // Now the program starts but exits with 2. That is a different kind of error from finding no
    // program at all.
    writeFile(script, "#!/bin/sh\nexit 2\n");
    const auto failed = git::keys::gpgKeys({qs(script)});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, krel::ResultError::Kind::unknown);
}

TEST(GpgKeys, ColonListingRecords)
{
    // Where `error` is set, the listing must fail with that text; otherwise it must give `keys`.
    // The two failing records are too short: "sec:u:255" stops before the fifth field, the key ID,
    // and "uid:u::::1" before the tenth, the user ID.
    struct Case {
        const char* listing;
        QList<GpgKey> keys;
        std::optional<QString> error;
    } cases[] = {
        // Subkeys and fingerprints change nothing; a name without an address is taken whole.
        {"sec:u:255:22:K1:1::::::scESC:\nfpr:::::::::F1:\nuid:u::::1::H::Ann <a@x>:\nssb:u:255:22:S1:1::::::e:\n"
         "uid:u::::1::H::Plain Name:\n",
         {{"K1", "<a@x>, Plain Name"}}, std::nullopt},
        // No identity: not listed. Revoked: left out, and its identities stay with it.
        {"sec:u:255:22:K1:1::::::scESC:\nsec:r:255:22:K2:1::::::scESC:\nuid:r::::1::H::Gone <g@x>:\n"
         "sec:-:255:22:K3:1::::::scESC:\nuid:-::::1::H::Kept <k@x>:\n",
         {{"K3", "<k@x>"}}, std::nullopt},
        {"sec:u:255\n", {}, "Cannot parse sec line: 'sec:u:255'."},
        {"sec:u:255:22:K1:1::::::scESC:\nuid:u::::1\n", {}, "Cannot parse uid line: 'uid:u::::1'."},
    };
    for (const auto& c : cases) {
        const auto parsed = git::keys::parseGpgKeys(c.listing);
        if (c.error) {
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.error().kind, krel::ResultError::Kind::parseError);
            EXPECT_EQ(parsed.error().text, *c.error);
        } else {
            ASSERT_TRUE(parsed.ok());
            EXPECT_EQ(parsed.value(), c.keys);
        }
    }
}
