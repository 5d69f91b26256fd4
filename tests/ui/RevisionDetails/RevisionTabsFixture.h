#pragma once

// A repository whose commits change every kind of row the Changes and File Tree tabs show, and a
// tab opened on it with the details pane waiting for each selection.

#include "ui/RepositoryTab/TabTestSupport.h"
#include "ui/RevisionDetails/DetailsShown.h"

#include "RevisionDetails/RevisionDetailsController.h"
#include "platform/PreferenceKey.h"
#include "platform/UserDefaults.h"

#include <memory>
#include <string>

namespace krel::test {

struct RevisionTabsRepo {
    TestRepo submodule;
    TestRepo repo;
    std::string root, changes, later;
};

inline std::string numberedLines(int count, int changedLine = -1, const std::string& change = "changed")
{
    std::string text;
    for (int line = 1; line <= count; ++line)
        text += (line == changedLine ? change : "line " + std::to_string(line)) + "\n";
    return text;
}

// root: a.txt, Bdir/x.txt, adir/inner.txt, gone.txt, old.txt, pic.png
// changes: a.txt at two places, new.txt added, gone.txt deleted, old.txt renamed, pic.png and
//          adir/inner.txt changed, submodule "mod" added
// later: a.txt, adir/inner.txt and b.txt; the work tree then changes a.txt
inline RevisionTabsRepo& revisionTabsRepo()
{
    static const std::unique_ptr<RevisionTabsRepo> fixture = [] {
        auto f = std::make_unique<RevisionTabsRepo>();
        f->submodule.commit("inside\n", {{"s.txt", "s\n"}});
        const std::string renamed = numberedLines(20, 3, "stays the same");
        f->root = f->repo.commit("root\n", {{"a.txt", numberedLines(40)},
                                            {"Bdir/x.txt", "x\n"},
                                            {"adir/inner.txt", "inner\n"},
                                            {"gone.txt", "gone\n"},
                                            {"old.txt", renamed},
                                            {"pic.png", "\x89PNG one"},
                                            {"B.txt", "upper\n"}});
        f->repo.remove("gone.txt");
        f->repo.remove("old.txt");
        f->repo.addSubmodule(f->submodule.path(), "mod");
        std::string a = numberedLines(40, 5);
        a.replace(a.find("line 30\n"), 8, "thirty\n");
        f->changes = f->repo.commit("changes\n", {{"a.txt", a},
                                                  {"new.txt", "new\n"},
                                                  {"renamed.txt", renamed},
                                                  {"pic.png", "\x89PNG two"},
                                                  {"adir/inner.txt", "inner 2\n"}});
        f->later = f->repo.commit("later\n", {{"a.txt", numberedLines(40, 12)},
                                              {"adir/inner.txt", "inner 3\n"},
                                              {"b.txt", "b\n"}});
        f->repo.write("a.txt", numberedLines(40, 20));
        return f;
    }();
    return *fixture;
}

class RevisionTabsTest : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        UserDefaults::standard().set(PreferenceKey::revisionDetailsActiveTab, 0);
        UserDefaults::standard().set(PreferenceKey::fileListLayout, std::optional<QString>("list"));
        UserDefaults::standard().set(PreferenceKey::contextSize, 3);
    }

    void openRepository(const TestRepo& repo = revisionTabsRepo().repo)
    {
        controller = openTab(repo);
        ASSERT_TRUE(controller);
        details = controller->commitDetailsContainer()->findChild<RevisionDetailsController*>();
        ASSERT_TRUE(details);
    }

    static krel::Sha idOf(const std::string& sha) { return *krel::Sha::fromString(QString::fromStdString(sha)); }

    // Selects the commit in the list and waits until the pane shows it.
    bool showCommit(const std::string& sha)
    {
        controller->selectRevision(idOf(sha));
        return waitForDetails(details, sha);
    }

    // Shows a target the list cannot select (a range, the work tree) and waits for its details.
    bool showTarget(std::shared_ptr<const krel::RevisionDiffTarget> target)
    {
        details->show(controller->document()->gitModule(), std::move(target));
        return waitFor([&] { return !details->loadFullRevisionDetailsJob() && details->fullRevisionDetails(); });
    }

    RepositoryController* controller = nullptr;
    RevisionDetailsController* details = nullptr;
};

} // namespace krel::test
