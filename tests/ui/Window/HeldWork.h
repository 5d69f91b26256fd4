#pragma once

// Work of the user's that runs until the test lets it go, and the question a way out asks
// meanwhile.

#include "WindowTestSupport.h"

#include "Jobs/Job.h"
#include "support/TestRepo.h"

#include <memory>
#include <string>

class QMessageBox;

namespace krel {
class KrelWindowController;
}

namespace krel::test {

// "a.txt" staged, with a pre-commit hook that waits for `release`.
void holdNextCommit(TestRepo& repo, const std::string& release);
enum class CommitBy { button, ctrlReturn };
// Commits from the tab's commit view as the user does, the message typed into it: the commit,
// held in its hook; null when it did not start.
std::shared_ptr<Job> startHeldCommit(KrelWindowController* tab, const QString& message = QStringLiteral("held"),
                                     CommitBy how = CommitBy::button);
// The shown question of a way out while work runs or a sheet holds typing; null for none.
QMessageBox* shownLeavingQuestion();
// Lets held work go.
void letGo(const std::string& mark);
// Lets it go when the test ends, also one that failed on its way.
struct LetGoAtEnd {
    std::string mark;
    ~LetGoAtEnd() { letGo(mark); }
};

// A repository of one commit whose next one, "a.txt" staged, waits in its hook; let go at the end.
struct HeldCommitRepo {
    TestRepo repo;
    TempDir marks;
    std::string release = marks.path() + "/release";
    LetGoAtEnd atEnd{release};
    HeldCommitRepo()
    {
        repo.commitFile("a.txt", "one\n", "first");
        holdNextCommit(repo, release);
    }
};

// The ways-out tests' application: tabs with commit views and the window commands, a user who
// opened repositories but never set a folder of them, no session file, and the window manager's
// session given back at the end.
class WaysOutTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static QString sessionFile();
    // Starts with the workspaces named, none with windows, the second one active.
    void startInWorkspaces(const QStringList& names);

    Session saved_;
};

} // namespace krel::test
