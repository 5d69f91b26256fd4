/*
 * Checks the text of the hints shown for a GitHub connection failure against the number of
 * accounts and the client id, through one static function and without any window.
 */
#include "Sheets/ErrorWindowController.h"

#include <gtest/gtest.h>

namespace krel::test {
namespace {

TEST(GitHubConnectionHints, CountTheGitHubAccountsAndNameTheGrantPageOnlyWithAClient)
{
    const QString access = "\nkrel: * ensure Krel has access to your organization:";
    const QString page = "\nkrel:   https://github.com/settings/connections/applications/abc";
    const QString choose = "\nkrel: * ensure Krel uses correct account for the remote\n"
                           "krel:   (right click on the remote on sidebar and select Edit)";
    struct Case {
        int accounts;
        std::optional<QString> clientId;
        QString hints;
    };
    // A client id of two spaces counts as none, so it gives the same text as nullopt. The hint to
    // choose an account starts at two accounts.
    for (const Case& c : {Case{0, QString("abc"), ""}, Case{1, std::nullopt, access}, Case{1, QString("  "), access},
                          Case{1, QString("abc"), access + page}, Case{2, QString("abc"), access + page + choose},
                          Case{3, std::nullopt, access + choose}})
        EXPECT_EQ(ErrorWindowController::gitHubHints(c.accounts, c.clientId), c.hints) << c.accounts;
}

} // namespace
} // namespace krel::test
