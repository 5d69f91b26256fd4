/*
 * Checks that the text of git count-objects is turned into byte sizes, and that text lacking a
 * needed key is logged and gives no value.
 */
#include "Git/Commands/Repository/Repository.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using Size = krel::git::repository::Size;

TEST(RepositorySize, ParsesCountObjectsOutput)
{
    // Sizes are given in KiB: 50 becomes 51200 bytes and the garbage 2048. The loose size of 12 is
    // not added once something is packed.
    const QString packed = "count: 3\nsize: 12\nin-pack: 40\npacks: 1\nsize-pack: 50\nprune-packable: 0\n"
                           "garbage: 0\nsize-garbage: 2\n";
    EXPECT_EQ(krel::git::repository::parseSize(packed), (Size{50 * 1024, 2 * 1024}));
    // Nothing packed yet: the loose objects' size.
    EXPECT_EQ(krel::git::repository::parseSize("size: 12\nsize-pack: 0\nsize-garbage: 0\n"),
              (Size{12 * 1024, 0}));
}

TEST(RepositorySize, OutputWithoutAKeyIsLoggedAndGivesNothing)
{
    krel::test::LogCapture log(krel::LogLevel::Error);
    // The size-garbage line is the one left out here.
    EXPECT_FALSE(krel::git::repository::parseSize("size: 12\nsize-pack: 5\n"));
    EXPECT_TRUE(log.messages().contains("Couldn't find repository size info: 'size: 12\nsize-pack: 5\n'"));
}
