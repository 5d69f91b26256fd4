/*
 * Checks how mailmap rules rewrite the name and address of an identity, and how the cache stores
 * identities. Raw text goes in through get_or_insert(), which returns an index, and get() turns
 * that index into the mapped pair.
 */
#include "object_db/identity_cache.h"

#include <gtest/gtest.h>

using bt::IdentityCache;
using bt::Mailmap;

namespace {

// Builds a new cache for each call, so no case sees identities from another.
std::pair<std::string, std::string> mapped(const std::string& mailmap, const std::string& raw)
{
    IdentityCache cache = IdentityCache::with_mailmap(Mailmap::parse(mailmap));
    return cache.get(cache.get_or_insert(raw));
}

} // namespace

TEST(Mailmap, Rules)
{
    using P = std::pair<std::string, std::string>;
    // Addresses and old names match regardless of case. A rule replaces only what it gives: one
    // with just a name keeps the address as the raw text spells it, so "real@x" stays in lower
    // case. A rule with an old name applies only if name and address both match, which is why
    // "Other <old@x>" is left alone.
    struct Case {
        std::string mailmap, raw;
        P expected;
    } cases[] = {
        {"", "A B <a@x>", {"A B", "a@x"}},
        {"Real Name <Real@X>\n", "old <real@x>", {"Real Name", "real@x"}},
        {"<new@x> <old@x>\n", "Someone <OLD@x>", {"Someone", "new@x"}},
        {"New <new@x> <old@x>\n", "Someone <old@x>", {"New", "new@x"}},
        {"New <new@x> Old <old@x>\n", "old <old@x>", {"New", "new@x"}},
        {"New <new@x> Old <old@x>\n", "Other <old@x>", {"Other", "old@x"}},
        // A later rule for the same address replaces an earlier one ...
        {"<e@x> <a@x>\nName <a@x>\n", "n <a@x>", {"Name", "a@x"}},
        {"Name <a@x>\n<e@x> <a@x>\n", "n <a@x>", {"n", "e@x"}},
        // ... unless the address has aliases.
        {"New <new@x> Old <a@x>\nName <a@x>\n", "n <a@x>", {"n", "a@x"}},
        {"Name <a@x>   # a remark\n", "n <a@x>", {"Name", "a@x"}},
        {"# Hash <a@x>\n", "n <a@x>", {"# Hash", "a@x"}},
        {"Name <a@x\nOther <b@x>\n", "n <b@x>", {"n", "b@x"}}, // the open address swallows the next line
        {"N\xff <a@x>\n", "n <a@x>", {"n", "a@x"}},             // not UTF-8: no mailmap at all
        {"", "<only@x>", {"", "only@x"}},
        {"", "no address", {"no address", ""}},
        {"", "Ren\xc3\xa9<r@x>", {"Ren", "r@x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapped(c.mailmap, c.raw), c.expected) << c.mailmap << " / " << c.raw;
}

TEST(Mailmap, IdentitiesAreInternedByRawText)
{
    IdentityCache cache = IdentityCache::with_mailmap(Mailmap::parse("One <one@x> <a@x>\nOne <one@x> <b@x>\n"));
    // Indexes follow the raw text and values follow the mapping. The repeated text gets its old
    // index back, while the other two spellings get new ones although they map to the same person,
    // which makes three entries.
    const size_t a = cache.get_or_insert("A <a@x>");
    EXPECT_EQ(cache.get_or_insert("A <a@x>"), a);
    const size_t upper = cache.get_or_insert("A <A@x>");
    const size_t b = cache.get_or_insert("B <b@x>");
    EXPECT_NE(upper, a);
    EXPECT_NE(b, a);
    EXPECT_EQ(cache.get(upper), cache.get(a));
    EXPECT_EQ(cache.get(b), cache.get(a));
    EXPECT_EQ(cache.size(), 3u);
}

TEST(Mailmap, MissingFileIsEmpty)
{
    // A file that does not exist yields no rules instead of an error.
    EXPECT_TRUE(Mailmap::read("/nonexistent/.mailmap").entries().empty());
}
