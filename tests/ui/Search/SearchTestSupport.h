#pragma once

// Repository tabs with their searches, on one repository made once per program: merges, a side
// branch, tags (one annotated), two stashes, commits by other authors and one whose message is
// Latin-1, and files for the path and content searches.

#include "ui/RepositoryTab/TabTestSupport.h"

#include "GitValues/Sha.h"

#include <QSet>

#include <memory>

namespace krel {
class ContextSearchController;
class SearchTabController;
}

namespace krel::test {

class SearchTest : public TabTest {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;

public:
    static TestRepo& repo();
    static ContextSearchController* contextSearchOf(RepositoryController* controller);
    static SearchTabController* searchTabOf(RepositoryController* controller);
    // The commits of the listed rows whose id, author line or message holds `text` ignoring
    // case, as git's own object reader prints them, and those of the references named like it.
    static QSet<Sha> expectedContextMatches(TestRepo& repo, RepositoryController* controller, const QString& text);
    // Runs `work` and waits until the search it starts has ended.
    static bool runContextSearch(RepositoryController* controller, const std::function<void()>& work);
    // Runs queued work that was posted before this call.
    static void drainPostedWork();

private:
    struct Fixture;
    static std::unique_ptr<Fixture> fixture_;
};

} // namespace krel::test
