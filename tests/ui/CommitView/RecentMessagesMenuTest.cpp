/*
 * Drives the recent messages menu mostly as a user would, with clicks and keys sent to the commit
 * view of a test repository opened in a tab. The menu appears only after its contents have been
 * looked up, so tests wait for it to be visible before reading or clicking items. Picked items and
 * hook output end up in the view's commit message, which is what the tests compare. One view is
 * reused for several steps within a test, so its text is reset or its menu closed where an earlier
 * step could otherwise satisfy a later check.
 */
#include "ui/CommitView/Staging/StagingTestSupport.h"

#include "CommitView/Message/CommitHeaderTextView.h"
#include "CommitView/RecentMessagesMenu.h"

#include <QAccessible>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace krel::test {
namespace {

// Turns the menu into a list of strings so that one comparison covers order, separators and
// enabled state. A separator without text becomes a dash, one with text keeps it, and a disabled
// item gains " (off)", so an item that is unexpectedly disabled fails the comparison.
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
    // The limit is inclusive: 50 characters stay as they are, 51 become the first 50 plus an
    // ellipsis. A message with a body is cut at its first line break.
    const std::pair<QString, QString> cases[] = {
        {fifty, fifty},
        {fifty + "y", fifty + QChar(0x2026)},
        {"Subject\n\nBody", "Subject"},
    };
    for (const auto& [message, title] : cases)
        EXPECT_EQ(RecentMessagesMenu::itemTitle(message), title) << message.toStdString();
}

// Writes a hook that overwrites the message file git names in the first argument. The path is
// relative to the repository, so the same hook can be placed in the default folder or another one.
// The owner's execute bit is needed because git on Unix skips hooks that are not executable.
void writeHook(TestRepo& repo, const std::string& relative)
{
    repo.write(relative, "#!/bin/sh\nprintf 'From hook\\n' > \"$1\"\n");
    QFile::setPermissions(QString::fromStdString(repo.file(relative)),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The menu as the button pops it up: its contents are looked up off the GUI thread.
QMenu* popUpRecentMessages(CommitController& view)
{
    QTest::mouseClick(view.recentMessagesButton(), Qt::LeftButton);
    // Null means the menu did not show up in time, so callers assert on the result before using
    // it.
    return waitFor([&] { return view.recentMessagesMenu()->isVisible(); }) ? view.recentMessagesMenu() : nullptr;
}

// Clicks the centre of the first item whose text matches exactly, so the menu must already be
// showing. An unknown title records a failure but does not stop the calling test.
void click(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    ADD_FAILURE() << "no item " << title.toStdString();
}

TEST_F(RecentMessagesMenuTest, MenuOffersTheHookAndTheRecentMessages)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First subject\n\nFirst body");
    repo.commitFile("a.txt", "2\n", "Second");
    writeHook(repo, ".git/hooks/prepare-commit-msg");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    QMenu* menu = popUpRecentMessages(*view);
    ASSERT_TRUE(menu);
    EXPECT_EQ(recentMenuTitles(*menu),
              (QStringList{"Run prepare-commit-msg hook", "—",
                           "  Recent Commit Messages", "—", "Second", "First subject"}));
    click(*menu, "First subject");
    EXPECT_EQ(view->commitMessage(), "First subject\n\nFirst body");

    // Starts the hook step from an empty message instead of the one just picked.
    view->setCommitMessage(QString());
    menu = popUpRecentMessages(*view);
    ASSERT_TRUE(menu);
    click(*menu, "Run prepare-commit-msg hook");
    // The hook writes its answer after the click returns, hence the wait. The newline it prints is
    // not part of the expected message.
    EXPECT_TRUE(waitFor([&] { return view->commitMessage() == "From hook"; }));
}

// Up or Down in the subject pops up the same menu, and a picked message replaces the subject.
TEST_F(RecentMessagesMenuTest, UpOrDownInTheSubjectPopsItUp)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First subject\n\nFirst body");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
        // Reset for each key, so that Down cannot pass on the message that Up left behind.
        view->setCommitMessage(QStringLiteral("Typed"));
        view->messageTextView()->setFocus();
        QTest::keyClick(view->messageTextView(), key);
        ASSERT_TRUE(waitFor([&] { return view->recentMessagesMenu()->isVisible(); })) << key;
        click(*view->recentMessagesMenu(), "First subject");
        EXPECT_EQ(view->commitMessage(), "First subject\n\nFirst body") << key;
    }
}

// Opened from the subject by keys, the menu says so: its first item is the one a screen reader
// hears as focused, Escape leaves the typed subject, and the item Return picks is the one heard.
TEST_F(RecentMessagesMenuTest, TheMenuOpenedByKeysIsWhatTheReaderHears)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First subject");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    // Taken once before the menu opens, so the test relies on the view keeping the same menu
    // object for both openings.
    QMenu* menu = view->recentMessagesMenu();
    // Returns the accessible name of the first child reported as focused, or an empty string if
    // there is none. It is queried anew on each call, so it reflects the menu's state at that
    // moment.
    const auto heard = [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; accessible && i < accessible->childCount(); ++i)
            if (accessible->child(i)->state().focused)
                return accessible->child(i)->text(QAccessible::Name);
        return QString();
    };
    view->setCommitMessage(QStringLiteral("Typed"));
    view->messageTextView()->setFocus();
    QTest::keyClick(view->messageTextView(), Qt::Key_Up);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(heard(), "First subject");
    QTest::keyClick(menu, Qt::Key_Escape);
    // Without waiting for the menu to close, the next visibility check could be met by this first
    // opening.
    ASSERT_TRUE(waitFor([&] { return !menu->isVisible(); }));
    EXPECT_EQ(view->commitMessage(), "Typed");

    QTest::keyClick(view->messageTextView(), Qt::Key_Up);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_Return);
    // Compared without a wait: the picked message must be in place once the key press has been
    // handled.
    EXPECT_EQ(view->commitMessage(), "First subject");
}

// A hook manager's core.hooksPath is where git runs hooks from, and so is where the menu looks.
TEST_F(RecentMessagesMenuTest, TheHookIsFoundInCoreHooksPath)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "First");
    // Git does not look in this folder by default, so the first menu must lack the hook item even
    // though the file exists.
    writeHook(repo, ".githooks/prepare-commit-msg");
    CommitController* view = commitViewOf(openTab(repo));
    ASSERT_TRUE(view);
    QMenu* menu = popUpRecentMessages(*view);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(recentMenuTitles(*menu).contains("Run prepare-commit-msg hook"));
    // Closed so that the next wait sees a new opening and not this one.
    menu->close();

    // The setting changes while the tab is open, so the second menu finds the hook only if the
    // path is looked up again.
    repo.git({"config", "core.hooksPath", ".githooks"});
    menu = popUpRecentMessages(*view);
    ASSERT_TRUE(menu);
    click(*menu, "Run prepare-commit-msg hook");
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
    // Stands for the text present when the generator started. It no longer matches once the
    // subject is changed below, so the first answer is dropped.
    const QString started = view->commitMessage();
    view->messageTextView()->setString("Typed meanwhile");
    RecentMessagesMenu::applyGeneratedMessage(*view, started, QString("Generated"));
    EXPECT_EQ(view->commitMessage(), "Typed meanwhile");
    // Passing the current text as the starting text makes the two match, and the answer is
    // applied.
    RecentMessagesMenu::applyGeneratedMessage(*view, view->commitMessage(), QString("Generated"));
    EXPECT_EQ(view->commitMessage(), "Generated");
}

} // namespace
} // namespace krel::test
