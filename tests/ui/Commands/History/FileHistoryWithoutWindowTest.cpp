#include "ui/Commands/DocumentSheetHost.h"

#include "Commands/History/FileHistory.h"
#include "support/TestRepo.h"
#include "ui/UiApplication.h"

#include <gtest/gtest.h>

#include <optional>

namespace krel::test {
namespace {

// What a history window opened at a revision starts from is found on the tab's document alone:
// the checked-out branch for a revision only it holds, the other branch for one only that holds.
TEST(FileHistoryWithoutWindowTest, TheStartingReferenceHoldsTheRevision)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.branch("side");
    const std::string second = repo.commitFile("a.txt", "2\n", "second");
    const std::string current = repo.lines({"branch", "--show-current"}).front();
    repo.checkout("side");
    const std::string onSide = repo.commitFile("b.txt", "b\n", "on side");
    repo.checkout(current);
    DocumentSheetHost host(QString::fromStdString(repo.path()));
    const QString checkedOut = QString::fromStdString(current);

    struct Case {
        std::string revision;
        QString reference;
    };
    for (const Case& c : {Case{second, checkedOut}, Case{onSide, QStringLiteral("side")}}) {
        std::optional<QString> found;
        SheetHost* foundOn = nullptr;
        FileHistory::findTargetReference(host, *Sha::fromString(QByteArrayView(c.revision)),
                                         [&](SheetHost& on, ReferencePtr reference) {
                                             foundOn = &on;
                                             found = reference ? reference->name() : QString();
                                         });
        ASSERT_TRUE(waitFor([&] { return found.has_value(); })) << c.revision;
        EXPECT_EQ(*found, c.reference) << c.revision;
        EXPECT_EQ(foundOn, &host);
    }
    EXPECT_TRUE(host.errors.empty());
}

} // namespace
} // namespace krel::test
