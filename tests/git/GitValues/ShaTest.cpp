#include "GitValues/Sha.h"
#include "support/TestRepo.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace krel;

using krel::test::TestRepo;

TEST(Sha, ParsesOnlyFortyLowercaseDigits)
{
    const QString lower = "0123456789abcdef0123456789abcdef01234567";
    const auto sha = Sha::fromString(lower);
    ASSERT_TRUE(sha);
    EXPECT_EQ(sha->hexString(), lower);
    EXPECT_FALSE(Sha::fromString(lower.toUpper()));
    EXPECT_EQ(Sha::fromHexDigits(lower.toUpper().toLatin1()), *sha);

    for (const QString& bad : {lower.left(39), lower + "0", lower.left(39) + "g", lower.left(39) + " ",
                               lower.left(39) + "\n", QString()})
        EXPECT_FALSE(Sha::fromString(bad)) << bad.toStdString();

    const auto zero = Sha::fromString(QString(40, '0'));
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->isZero());
    EXPECT_EQ(zero->shortHexString(), "0000000");
    EXPECT_EQ(Sha::fromString(QByteArrayView("00ab000000000000000000000000000000000000"))->shortHexString(), "00ab000");
    EXPECT_EQ(Sha::emptyTree().hexString(), "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
    // Short input never reads out of bounds.
    (void)Sha::fromHexDigits(QByteArrayView("ab"));
}

TEST(Sha, OrderIsUnsignedWordOrderAndHashUsesFirstWord)
{
    const Sha a{1, 0, 0, 0, 1}, b{1, 0, 0, 0, 2}, high{0x80000000u, 0, 0, 0, 0}, low{0x7fffffffu, 9, 9, 9, 9};
    EXPECT_LT(a, b);
    EXPECT_GT(high, low);
    EXPECT_LE(a, a);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, b);
}

TEST(Sha, RoundTripsEveryIdOfARepository)
{
    TestRepo repo;
    for (int i = 0; i < 20; ++i)
        repo.commitFile("f.txt", std::to_string(i), "commit " + std::to_string(i));
    std::vector<std::string> ids = repo.lines({"rev-list", "--all", "--objects"});
    std::vector<Sha> shas;
    for (auto& line : ids) {
        const std::string hex = line.substr(0, 40);
        const auto sha = Sha::fromString(QByteArrayView(hex.data(), 40));
        ASSERT_TRUE(sha) << hex;
        const BtOid oid = sha->toBt();
        EXPECT_EQ(Sha::fromBt(oid).hexString().toStdString(), hex);
        shas.push_back(*sha);
    }
    // Order of ids equals the byte order of their texts.
    std::vector<Sha> sorted = shas;
    std::sort(sorted.begin(), sorted.end());
    std::sort(ids.begin(), ids.end());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(sorted[i].hexString().toStdString(), ids[i].substr(0, 40));
}
