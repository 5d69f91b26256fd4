#include "GitValues/ResultError.h"

#include <gtest/gtest.h>

using namespace krel;
using K = ResultError::Kind;

TEST(ResultError, Descriptions)
{
    const struct {
        ResultError error;
        const char* text;
    } cases[] = {
        {ResultError(K::btError, "boom"), "[bt] boom"},
        {ResultError(K::gitWorkingDirectoryNotExists, "/x"), "The folder '/x' does not exist: it was deleted, moved or renamed."},
        {ResultError::gitUnknownError("", ""), ""},
        {ResultError::gitUnknownError("", "err"), "err"},
        {ResultError::gitUnknownError("out\n", "err"), "out\n\nerr"},
        {ResultError(K::launchPathIsNotExecutable, "/p"), "Launch path is not executable: '/p'"},
        {ResultError::changesAreTooLarge(5), "Changes are too large"},
        {ResultError(K::bug, "b"), "[Internal bug] b"},
        {ResultError::gitCommitFailed(nullptr, "m", false, false, "hook"), "[internal] git commit failed"},
        {ResultError(K::gitDecodeError), "Cannot decode git output"},
        {ResultError(K::notFound), "[internal] Not found"},
        {ResultError(K::canceled), "[internal] Job is canceled"},
        {ResultError(K::noChanges), "[internal] No changes"},
        {ResultError(K::unknown), "Unknown error"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.description().toStdString(), c.text);
}

TEST(ResultError, UnhandledExitCodeIsABug)
{
    for (const auto& [status, text] : {std::pair{128, "[Internal bug] Unhandled error exit code 128"},
                                       std::pair{-2, "[Internal bug] Unhandled error exit code -2"}}) {
        const auto error = ResultError::exitCode(status);
        EXPECT_EQ(error.kind, K::bug);
        EXPECT_EQ(error.description().toStdString(), text);
        EXPECT_EQ(error.exitStatus, status);
    }
}

TEST(ConnectionError, Classification)
{
    EXPECT_EQ(ConnectionError::from("Authentication failed\nremote: Repository not found. github.com")->kind,
              ConnectionError::Kind::generic);
    EXPECT_EQ(ConnectionError::from("remote: Repository not found.\nfatal: https://github.com/a/b")->kind,
              ConnectionError::Kind::gitHubConnectionError);
    EXPECT_FALSE(ConnectionError::from("remote: Repository not found.\nfatal: https://example.com/a/b"));
}
