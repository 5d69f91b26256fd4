// The folder a clone is proposed when none is typed, asked of git itself: each address names a
// real repository, cloned without a folder, and the folder git made is the one proposed.

#include "Git/Remotes/CloneFolderName.h"

#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>

namespace krel::test {
namespace {

std::string onlyEntry(const std::string& folder)
{
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        found = found.empty() ? entry.path().filename().string() : found + "|" + entry.path().filename().string();
    return found;
}

TEST(CloneFolderName, IsTheFolderGitMakes)
{
    TempDir sources;
    struct Case {
        std::string repository; // made at this path under `sources`
        std::string address;    // "%" stands for the sources' folder
    };
    const Case cases[] = {
        {"with space.git", "%/with space.git"},
        {"with space.git", "file://%/with space.git"},
        {"runs  of\tblanks.git", "%/runs  of\tblanks.git"},
        {"plain/.git", "%/plain/.git"},
        {"trailing.git", "%/trailing.git/"},
        {"bare", "file://%/bare"},
        {"-dash.git", "%/-dash.git"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string repository = sources.file(c.repository);
        if (!std::filesystem::exists(repository)) {
            const bool nonBare = c.repository.ends_with("/.git");
            const std::string at = nonBare ? repository.substr(0, repository.size() - 5) : repository;
            ASSERT_EQ(runProgram({"git", "init", "-q", nonBare ? "--quiet" : "--bare", at}, sources.path()).exitCode, 0);
        }
        std::string address = c.address;
        address.replace(address.find('%'), 1, sources.path());
        TempDir into;
        ASSERT_EQ(runProgram({"git", "clone", "-q", "--", address}, into.path()).exitCode, 0);
        const auto proposed = cloneFolderName(QString::fromStdString(address));
        ASSERT_TRUE(proposed);
        EXPECT_EQ(proposed->toStdString(), onlyEntry(into.path()));
    }
    EXPECT_EQ(cloneFolderName(QStringLiteral("https://host/")), QStringLiteral("host"));
    EXPECT_EQ(cloneFolderName(QStringLiteral("host:1234")), QStringLiteral("host"));
}

} // namespace
} // namespace krel::test
