/*
 * Makes a signing key without a passphrase in a private gpg home and points GNUPGHOME there only
 * once its fingerprint is known; otherwise failure_ tells why there is none.
 */
#include "support/ThrowawayGpgKey.h"

#include <cstdlib>

namespace krel::test {

ThrowawayGpgKey::ThrowawayGpgKey()
{
    isolateGitEnvironment();
    const std::map<std::string, std::string> env{{"GNUPGHOME", home_.path()}};
    // gpg may wait for entropy or an agent; a key that does not come in time skips the test.
    const RunResult made = runProgram({"timeout", "60", "gpg", "--batch", "--pinentry-mode", "loopback",
                                       "--passphrase", "", "--quick-gen-key", "Krel Test <test@krel.invalid>",
                                       "ed25519", "sign", "never"},
                                      home_.path(), {}, env);
    if (made.exitCode != 0) {
        failure_ = "gpg could not make a key: " + made.err;
        return;
    }
    const RunResult listed = runProgram({"gpg", "--batch", "--with-colons", "--list-secret-keys"}, home_.path(), {}, env);
    // The fingerprint is the tenth field: "fpr" and nine colons take 12 characters. The first such
    // line belongs to the primary key, so later ones are ignored.
    for (const std::string& line : splitLines(listed.out))
        if (line.rfind("fpr:", 0) == 0 && fingerprint_.empty())
            fingerprint_ = line.substr(12, line.find(':', 12) - 12);
    if (fingerprint_.empty())
        failure_ = "gpg listed no key: " + listed.out;
    else
        setenv("GNUPGHOME", home_.path().c_str(), 1);
}

ThrowawayGpgKey::~ThrowawayGpgKey()
{
    unsetenv("GNUPGHOME");
    // Ends gpg's background processes while their home still exists; home_ is destroyed after this
    // body.
    runProgram({"gpgconf", "--kill", "all"}, home_.path(), {}, {{"GNUPGHOME", home_.path()}});
}

} // namespace krel::test
