// A hosting account meets the remotes of a real tab: only a remote on the account's own server
// (scheme, host and port) shows the service's icon and offers its pull-request page.

#include "ContextMenusTestSupport.h"

#include "Appearance/RemoteTypeIcon.h"
#include "Appearance/Theme.h"
#include "ui/Accounts/AccountsTestSupport.h"
#include "ui/Sidebar/SidebarTestSupport.h"

namespace krel::test {
namespace {

QImage drawn(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage();
}

TEST_F(ContextMenusTest, ARemoteOnAnotherPortOfTheAccountsHostIsNotTheAccounts)
{
    installAccountsOnce();
    SharedAccounts accounts;
    accounts.add(RemoteType::GitLabServer, QUrl("https://git.example"), "ann", std::nullopt);
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.git({"remote", "add", "origin", "https://git.example/o/r.git"});
    repo.git({"remote", "add", "other", "https://git.example:8080/o/r.git"});
    SidebarController* sidebar = openSidebar(repo.path());
    ASSERT_TRUE(sidebar);

    const SidebarItem* origin = SidebarTest::sidebarRow(sidebar, "Remotes > origin");
    const SidebarItem* other = SidebarTest::sidebarRow(sidebar, "Remotes > other");
    ASSERT_TRUE(origin && other);
    const QImage gitLab = drawn(Theme::image(iconName(RemoteType::GitLabServer)));
    EXPECT_EQ(drawn(sidebar->model()->indexOf(origin).data(Qt::DecorationRole).value<QIcon>()), gitLab);
    EXPECT_NE(drawn(sidebar->model()->indexOf(other).data(Qt::DecorationRole).value<QIcon>()), gitLab);

    QMenu* menu = openSidebarMenu(sidebar, {"Branches > main"});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menuRows(submenu(menu, "Create Pull Request")),
              QStringList{"Push and Create Pull Request on 'origin'..."});
    menu->hide();
}

} // namespace
} // namespace krel::test
