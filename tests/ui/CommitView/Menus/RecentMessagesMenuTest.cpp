/*
 * Builds the recent messages menu into a plain QMenu and checks its titles and what its items do
 * to the commit message. The tests that need a view open a test repository in a tab and pass that
 * tab's commit view to the menu functions. Results are read back through commitMessage(), the
 * state that picked items, the hook job and generated text all write to.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/Menus/RecentMessagesMenu.h"

#include <QFile>
#include <QMenu>

namespace krel::test {
namespace {

// Flattens the menu so one comparison covers order, separators and enabled state. A separator
// without text becomes a dash, one with text keeps it, and a disabled item gains " (off)".
QStringList recentMenuTitles(const QMenu& menu)
{
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—")
                                                                         : action->text() + (action->isEnabled() ? "" : " (off)"));
    return titles;
}

using RecentMessagesMenuTest = StagingTest;

TEST_F(RecentMessagesMenuTest, TitlesAreFirstLinesCutAtFiftyCharacters)
{
    const QString fifty(50, u'x');
    // Fifty characters stay whole, while the fifty-first is replaced by an ellipsis.
    const std::pair<QString, QString> cases[] = {
        {fifty, fifty},
        {fifty + "y", fifty + QChar(0x2026)},
        {"Subject\n\nBody", "Subject"},
    };
    for (const auto& [message, title] : cases)
        EXPECT_EQ(RecentMessagesMenu::itemTitle(message), title) << message.toStdString();
}

TEST_F(RecentMessagesMenuTest, MenuOffersTheHookAndTheRecentMessages)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First subject\n\nFirst body");
    repo.commitFile("a.txt", "2\n", "Second");
    repo.write(".git/hooks/prepare-commit-msg", "#!/bin/sh\nprintf 'From hook\\n' > \"$1\"\n");
    // On Unix, git runs a hook only if it is executable.
    QFile::setPermissions(QString::fromStdString(repo.file(".git/hooks/prepare-commit-msg")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    QMenu menu;
    RecentMessagesMenu::build(*view, &menu, {"Second", "First subject\n\nFirst body"});
    EXPECT_EQ(recentMenuTitles(menu),
              (QStringList{"Run prepare-commit-msg hook", "—",
                           "  Recent Commit Messages", "—", "Second", "First subject"}));
    // The item shows only the subject, yet picking it must bring back the body too.
    menu.actions().last()->trigger();
    EXPECT_EQ(view->commitMessage(), "First subject\n\nFirst body");

    view->setCommitMessage(QString());
    RecentMessagesMenu::runPrepareCommitMsgHookJob(*view);
    // The hook's answer arrives later, so it is waited for, and its trailing newline must be gone.
    EXPECT_TRUE(waitFor([&] { return view->commitMessage() == "From hook"; }));
}

// What the user typed while a generator ran is never replaced by its late answer.
TEST_F(RecentMessagesMenuTest, LateGeneratedMessageKeepsWhatWasTyped)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    view->setCommitMessage("Typed before");
    const QString started = view->commitMessage();
    view->messageTextView()->setString("Typed meanwhile");
    RecentMessagesMenu::applyGeneratedMessage(*view, started, QString("Generated"));
    EXPECT_EQ(view->commitMessage(), "Typed meanwhile");
    // Here the starting text equals the current text, so the generated message may replace it.
    RecentMessagesMenu::applyGeneratedMessage(*view, view->commitMessage(), QString("Generated"));
    EXPECT_EQ(view->commitMessage(), "Generated");
}

} // namespace
} // namespace krel::test
