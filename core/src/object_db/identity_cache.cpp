/*
 * Turns raw identity texts into indexes of a growing list. A text is looked up exactly as written;
 * on a miss it is split, passed through the mailmap, appended, and its position stored under the
 * raw text. Two different raw texts therefore get two indexes, even if they map to the same pair.
 */
#include "object_db/identity_cache.h"

#include <random>

namespace bt {

size_t IdentityCache::new_seed()
{
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return size_t(rng());
}

IdentityCache IdentityCache::with_mailmap(const std::string& path)
{
    return with_mailmap(Mailmap::read(path));
}

IdentityCache IdentityCache::with_mailmap(Mailmap mailmap)
{
    IdentityCache cache;
    cache.mailmap_ = std::move(mailmap);
    return cache;
}

std::pair<std::string, std::string> IdentityCache::split(std::string_view raw)
{
    const size_t lt = raw.find('<');
    if (lt == std::string_view::npos)
        return {std::string(raw), {}};
    std::string_view name = raw.substr(0, lt);
    // Drop the last character whole, so a name without the blank stays valid text.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
        name.remove_suffix(1);
    if (!name.empty())
        name.remove_suffix(1);
    std::string_view email = raw.substr(lt + 1);
    if (!email.empty())
        email.remove_suffix(1);
    return {std::string(name), std::string(email)};
}

size_t IdentityCache::get_or_insert(std::string_view raw)
{
    if (auto it = index_.find(raw); it != index_.end())
        return it->second;
    auto [name, email] = split(raw);
    // Entries are appended and not removed, so an index stays valid, while a reference from get()
    // may dangle once this grows the vector.
    identities_.push_back(mailmap_.map(std::move(name), std::move(email)));
    const size_t index = identities_.size() - 1;
    index_.emplace(std::string(raw), index);
    return index;
}

} // namespace bt
