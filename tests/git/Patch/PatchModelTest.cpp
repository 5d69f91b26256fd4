/*
 * Pins the exact text LfsPointer::content() builds: version, oid and size lines, each ending in a
 * newline, with the size in decimal.
 */
#include "Git/Patch/LfsPointer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <QStringList>

using namespace krel;

TEST(LfsPointer, ContentIsThePointerFileText)
{
    const QString sha(64, u'c');
    EXPECT_EQ((LfsPointer{sha, 0}.content()),
              "version https://git-lfs.github.com/spec/v1\noid sha256:" + sha + "\nsize 0\n");
    EXPECT_EQ((LfsPointer{sha, 12345}.content()).split(u'\n')[2], "size 12345");
}
