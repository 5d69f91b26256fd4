#include "platform/FileHelper.h"
#include "platform/StringHelper.h"
#include "support/TestRepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace krel;

TEST(StringHelper, RewrapText)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"abcd efghi jklm nopqr", 10, "abcd efghi\njklm nopqr"},
        {"averyveryverylongword and more", 10, "averyveryverylongword\nand more"},
        {"short averyveryverylongword", 10, "short\naveryveryverylongword"},
        {"one\n\n\n\ntwo", 80, "one\n\ntwo"},
        {"- a\n- b\n- c", 80, "- a - b - c"},
        {"\n\nstarts", 80, "\n\nstarts"},
        {"", 10, ""},
        {"first\n\n   \n\nsecond", 80, "first\n\nsecond"},
    };
    for (const auto& [input, width, expected] : cases)
        EXPECT_EQ(StringHelper::rewrapText(input, width), expected) << input;
}

TEST(StringHelper, LineRangesInUtf16Units)
{
    using Ranges = QList<std::pair<int, int>>;
    EXPECT_EQ(StringHelper::utf16LineRanges("no feed"), (Ranges{{0, 7}}));
    EXPECT_EQ(StringHelper::utf16LineRanges("a\nbc\n"), (Ranges{{0, 2}, {2, 3}, {5, 0}}));
    EXPECT_EQ(StringHelper::utf16LineRanges("x\r\n😀"), (Ranges{{0, 3}, {3, 2}}));
    EXPECT_EQ(StringHelper::utf16LineRanges(""), (Ranges{{0, 0}}));
}

TEST(StringHelper, SmallTextRules)
{
    EXPECT_EQ(StringHelper::prependingUnique(QStringList{"a", "b"}, QString("a"), 10), (QStringList{"a", "b"}));
    EXPECT_EQ(StringHelper::prependingUnique(QStringList{"a", "b", "c"}, QString("c"), 10),
              (QStringList{"c", "a", "b"}));
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QString::number(i);
    const QStringList eleven = StringHelper::prependingUnique(ten, QString("new"), 10);
    EXPECT_EQ(eleven.size(), 10);
    EXPECT_EQ(eleven.first(), "new");
    EXPECT_EQ(eleven.last(), "8");

    EXPECT_EQ(StringHelper::appendingParagraph("Subject", "Body"), "Subject\n\nBody");
    EXPECT_EQ(StringHelper::appendingParagraph("Subject", ""), "Subject");
    EXPECT_EQ(StringHelper::removingSuffix("name.git", ".git"), "name");
    EXPECT_EQ(StringHelper::removingPrefix("refs/heads/x", "refs/tags/"), "refs/heads/x");
    EXPECT_EQ(StringHelper::components("a,,b", ",", true), (QStringList{"a", "b"}));
    EXPECT_EQ(StringHelper::components("a,,b", ",", false), (QStringList{"a", "", "b"}));
    EXPECT_EQ(StringHelper::decodeString("caf\xc3\xa9"), QString::fromUtf8("café"));
    EXPECT_EQ(StringHelper::decodeString("caf\xe9"), QString::fromUtf8("café"));
    QCoreApplication::setApplicationName("Krel");
    QCoreApplication::setApplicationVersion("");
    EXPECT_EQ(StringHelper::userAgentString(), "Krel/1");
    QCoreApplication::setApplicationVersion("2.5");
    EXPECT_EQ(StringHelper::userAgentString(), "Krel/2.5");
}

TEST(StringHelper, NewBranchFromGitCheckoutOutput)
{
    krel::test::TestRepo repo;
    repo.commit("first");
    const auto result = repo.tryGit({"checkout", "-b", "feature/x"});
    const auto name = StringHelper::switchedToNewBranch(QString::fromStdString(result.out + result.err));
    EXPECT_EQ(name, "feature/x");
    EXPECT_FALSE(StringHelper::switchedToNewBranch("Switched to branch 'main'"));
}

TEST(FileHelper, SubdirectorySearchStopsAtMatchesAndDepth)
{
    krel::test::TempDir dir;
    const QString root = QString::fromStdString(dir.path());
    for (const char* path : {"game/ProjectSettings/inner/ProjectSettings", "a/deeper/ProjectSettings",
                             "b/c/d/ProjectSettings", "apps/App.xcodeproj", "apps/sub/Package.swift"})
        QDir().mkpath(root + "/" + path);
    QFile(root + "/apps/Package.swift").open(QIODevice::WriteOnly);

    QStringList found;
    FileHelper::findSubdirectories("ProjectSettings", root, found, 3);
    found.sort();
    EXPECT_EQ(found, (QStringList{root + "/a/deeper", root + "/game"}));

    QStringList projects = FileHelper::getXCodeProjects(root + "/apps");
    projects.sort();
    EXPECT_EQ(projects, (QStringList{root + "/apps/App.xcodeproj", root + "/apps/Package.swift"}));
}
