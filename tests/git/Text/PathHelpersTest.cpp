/*
 * Checks three path helpers on plain strings: image detection by extension, shortening of the home
 * folder to "~", and relative paths with a prefix.
 */
#include "Git/Text/PathHelpers.h"

#include <gtest/gtest.h>

using namespace krel;

TEST(PathHelpers, ImagePathsByExtensionInAnyCase)
{
    EXPECT_TRUE(isImagePath("PHOTO.JPG"));
    EXPECT_TRUE(isImagePath("docs/icon.svg"));
    EXPECT_FALSE(isImagePath("image.jpg.txt"));
    EXPECT_FALSE(isImagePath("png"));
}

TEST(PathHelpers, HomeAbbreviated)
{
    // "/home/ab" starts with "/home/a" but not at a folder boundary, so it stays whole.
    const char* const cases[][3] = {
        {"/home/a/src/x", "/home/a", "~/src/x"}, {"/home/a", "/home/a", "~"},    {"/home/a/", "/home/a", "~"},
        {"/home/git", "/home/a", "/home/git"},   {"/home/ab", "/home/a", "/home/ab"}, {"/srv/x", "/", "/srv/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeAbbreviated(c[0], c[1]), c[2]) << c[0] << " in " << c[1];
}

TEST(PathHelpers, RelativePathWithPrefix)
{
    struct Case {
        const char* path;
        const char* base;
        const char* prefix;
        const char* expected;
    };
    // From "/Users/a/src" two steps up reach "/Users", hence "~/../../b/y"; "/short" shares only
    // the root with its base and stays absolute.
    const Case cases[] = {
        {"/Users/a/src/x", "/Users/a", "~/", "~/src/x"},
        {"/Users/b/y", "/Users/a/src", "~/", "~/../../b/y"},
        {"/Users/a", "/Users/a", "~/", "~/"},
        {"/repo/sub/module", "/repo", "/", "/sub/module"},
        {"/short", "/a/b/c", "", "/short"},
        {"relative/x", "/a", "", "relative/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativePath(c.path, c.base, c.prefix), c.expected) << c.path << " from " << c.base;
}
