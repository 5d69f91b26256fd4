#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bt {

// Orders texts by Unicode scalar values with only "A" to "Z" folded to lower case.
std::weak_ordering cmp_ignore_ascii_case(std::string_view a, std::string_view b);

// The canonical names and addresses of a ".mailmap" file, keyed by the address used in commits.
class Mailmap {
public:
    struct Alias {
        std::string oldName;
        std::optional<std::string> newName;
        std::optional<std::string> newEmail;
    };
    struct Entry {
        std::string email;
        std::vector<Alias> aliases;
        std::optional<std::string> newEmail;
        std::optional<std::string> newName;
    };

    Mailmap() = default;
    // A text that is not valid UTF-8 in any field gives an empty mailmap.
    static Mailmap parse(std::string_view text);
    // A missing, unreadable or oversized file, or one that is not a regular file, gives an empty mailmap.
    static Mailmap read(const std::string& path);

    // The (name, email) to show for a commit's name and address.
    std::pair<std::string, std::string> map(std::string name, std::string email) const;

    const std::vector<Entry>& entries() const { return entries_; }

private:
    void add_entry(Entry entry);
    void add_alias(const std::string& email, Alias alias);
    std::vector<Entry>::const_iterator find(std::string_view email) const;

    std::vector<Entry> entries_;
};

} // namespace bt
