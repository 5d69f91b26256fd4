/*
 * Parses mailmap text into entries sorted by commit address, each with its aliases sorted by old
 * name, and answers lookups by binary search. cmp_ignore_ascii_case gives the order for both
 * inserting and searching, so changing it changes both together. map() finds the entry by address
 * first, then prefers an alias matching the name over the entry's own replacement.
 */
#include "object_db/mailmap.h"

#include "parsing/parse_cursor.h"
#include "utils/whole_file.h"

#include <algorithm>

namespace bt {

namespace {

// Decodes one scalar value of valid UTF-8, folded to ASCII lower case, and advances.
char32_t next_folded(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The lead byte gives the length and the top bits, and each later byte adds six. 0xC3 0xA9
    // gives (3 << 6) | 0x29 = 0xE9.
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    // May step past the end if the last character is cut short, so callers must test with `<`, not
    // `!=`.
    i += len;
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    return c;
}

// `items` must already be sorted by this comparison. The result is the first item not below the
// key: either the match or the place to insert, so callers still compare for equality.
template <class Items, class Key>
auto lower_bound_by(Items& items, std::string_view key, Key keyOf)
{
    return std::lower_bound(items.begin(), items.end(), key, [&](const auto& item, std::string_view k) {
        return cmp_ignore_ascii_case(keyOf(item), k) < 0;
    });
}

const std::string& entry_key(const Mailmap::Entry& e) { return e.email; }
const std::string& alias_key(const Mailmap::Alias& a) { return a.oldName; }

} // namespace

std::weak_ordering cmp_ignore_ascii_case(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = next_folded(a, i);
        const char32_t y = next_folded(b, j);
        if (x != y)
            return x < y ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    // One text is a prefix of the other here, and the longer one sorts last.
    if (i < a.size())
        return std::weak_ordering::greater;
    if (j < b.size())
        return std::weak_ordering::less;
    return std::weak_ordering::equivalent;
}

Mailmap Mailmap::read(const std::string& path)
{
    const auto text = read_file_if_exists(path, MailmapFile);
    if (!text.ok() || !*text)
        return {};
    return parse(**text);
}

Mailmap Mailmap::parse(std::string_view text)
{
    Mailmap map;
    ParseCursor cur(text);
    while (!cur.at_end()) {
        auto name1 = cur.read_mailmap_name();
        // A failed name passes its error on, so that one test covers both reads.
        auto email1 = name1.ok() ? cur.read_mailmap_email() : Result<std::optional<std::string>>(name1.error());
        if (!email1.ok())
            return {};
        cur.take_while([](unsigned char c) { return c == ' ' || c == '\t'; });
        std::optional<std::string> name2, email2;
        // A "#" after the first address starts a comment, which leaves the second pair absent.
        if (cur.at_end() || cur.peek() != '#') {
            auto n = cur.read_mailmap_name();
            auto e = n.ok() ? cur.read_mailmap_email() : Result<std::optional<std::string>>(n.error());
            if (!e.ok())
                return {};
            name2 = std::move(*n);
            email2 = std::move(*e);
        }
        // Whatever else stands on the line is dropped.
        const size_t eol = text.find('\n', cur.pos());
        cur.set_pos(eol == std::string_view::npos ? text.size() : eol + 1);

        const auto& n1 = *name1;
        const auto& e1 = *email1;
        // The accepted forms are "Name <a>", "<new> <old>", "Name <new> <old>" and "Name <new> Old
        // <old>". The last address is the key, and a line with another mix of fields adds nothing.
        if (n1 && e1 && !name2 && !email2)
            map.add_entry({*e1, {}, std::nullopt, n1});
        else if (!n1 && e1 && !name2 && email2)
            map.add_entry({*email2, {}, e1, std::nullopt});
        else if (n1 && e1 && !name2 && email2)
            map.add_entry({*email2, {}, e1, n1});
        else if (n1 && e1 && name2 && email2)
            map.add_alias(*email2, {*name2, n1, e1});
    }
    return map;
}

void Mailmap::add_entry(Entry entry)
{
    auto it = lower_bound_by(entries_, entry.email, entry_key);
    if (it == entries_.end() || cmp_ignore_ascii_case(it->email, entry.email) != 0)
        entries_.insert(it, std::move(entry));
    else if (it->aliases.empty())
        *it = std::move(entry);
}

void Mailmap::add_alias(const std::string& email, Alias alias)
{
    auto it = lower_bound_by(entries_, email, entry_key);
    // An alias may come before a plain line for its address. The entry made here has no
    // replacements of its own, so other names with that address pass unchanged.
    if (it == entries_.end() || cmp_ignore_ascii_case(it->email, email) != 0)
        it = entries_.insert(it, Entry{email, {}, std::nullopt, std::nullopt});
    auto& aliases = it->aliases;
    auto at = lower_bound_by(aliases, alias.oldName, alias_key);
    // For a repeated old name the later line wins.
    if (at != aliases.end() && cmp_ignore_ascii_case(at->oldName, alias.oldName) == 0)
        *at = std::move(alias);
    else
        aliases.insert(at, std::move(alias));
}

std::vector<Mailmap::Entry>::const_iterator Mailmap::find(std::string_view email) const
{
    auto it = lower_bound_by(entries_, email, entry_key);
    if (it != entries_.end() && cmp_ignore_ascii_case(it->email, email) == 0)
        return it;
    return entries_.end();
}

std::pair<std::string, std::string> Mailmap::map(std::string name, std::string email) const
{
    auto it = find(email);
    if (it == entries_.end())
        return {std::move(name), std::move(email)};
    // An alias that matches decides alone: a field it lacks falls back to the commit's text, not
    // to the entry's replacement.
    auto alias = lower_bound_by(it->aliases, name, alias_key);
    if (alias != it->aliases.end() && cmp_ignore_ascii_case(alias->oldName, name) == 0)
        return {alias->newName.value_or(name), alias->newEmail.value_or(email)};
    // As git does, an entry without a new address keeps the commit's address as written there.
    return {it->newName.value_or(name), it->newEmail.value_or(email)};
}

} // namespace bt
