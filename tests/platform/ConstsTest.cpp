/*
 * Pins fixed paths, web addresses and colour tables that the application offers as constants.
 */
#include "platform/Consts.h"
#include "platform/Gui/DesignConsts.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using krel::Consts;
using krel::DesignConsts;

TEST(Consts, ExecutablesAndAddresses)
{
    EXPECT_EQ(Consts::brewGitPath(), "/home/linuxbrew/.linuxbrew/bin/git");
    // The first existing gpg wins; the Debian package installs /usr/bin/gpg.
    const auto gpg = Consts::gpgPath();
    // Checked only where that file exists, since the result depends on what the machine has
    // installed.
    if (QFileInfo::exists("/usr/bin/gpg")) {
        EXPECT_EQ(gpg, "/usr/bin/gpg");
    }
    // Taking these addresses compiles only while the functions return references and not temporary
    // values.
    for (const QUrl* url : {&Consts::websiteUrl(), &Consts::issueTrackerUrl(), &Consts::leanBranchingHelpUrl(),
                            &Consts::twitterUrl(), &Consts::gitHubApi(), &Consts::bitbucketApi(), &Consts::gitLab()}) {
        EXPECT_TRUE(url->isValid());
        EXPECT_EQ(url->scheme(), "https");
    }
    EXPECT_EQ(Consts::gitHubProfileSettingsUrl().path(), "/settings/profile");
    EXPECT_EQ(DesignConsts::graphColors().size(), 9);
    // The index counts from zero, so this is the sixth of nine colours.
    EXPECT_EQ(DesignConsts::graphColors()[5], QColor(28, 173, 248));
    EXPECT_EQ(Consts::referenceLabelBackgroundColorNames().last(), "ReferenceLabelBackgroundColor8");
}
