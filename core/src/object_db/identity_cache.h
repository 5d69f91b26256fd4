#pragma once

#include "object_db/mailmap.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bt {

// Interns the raw "Name <email>" texts of commit signatures: each distinct text is split and
// mapped through the mailmap once and then referred to by its index.
class IdentityCache {
public:
    IdentityCache() = default;
    static IdentityCache with_mailmap(const std::string& path);
    static IdentityCache with_mailmap(Mailmap mailmap);

    size_t get_or_insert(std::string_view raw);
    const std::pair<std::string, std::string>& get(size_t index) const { return identities_[index]; }
    size_t size() const { return identities_.size(); }

    // Name and e-mail of a raw identity: the name loses the blank before "<", the e-mail the
    // closing ">". Without "<" the whole text is the name.
    static std::pair<std::string, std::string> split(std::string_view raw);

private:
    // Random per-cache seed so that crafted identities cannot degrade the table.
    struct SeededHash {
        using is_transparent = void;
        size_t seed;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s) ^ seed; }
    };

    Mailmap mailmap_;
    std::vector<std::pair<std::string, std::string>> identities_;
    std::unordered_map<std::string, size_t, SeededHash, std::equal_to<>> index_{16, SeededHash{new_seed()}};

    static size_t new_seed();
};

} // namespace bt
