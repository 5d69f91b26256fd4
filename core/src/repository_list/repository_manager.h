/*
 * Plain data for the repository list and the two functions that carry it between TOML text and
 * memory; reading can fail and so returns a Result, while writing hands back the text itself.
 */
#pragma once

#include "utils/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bt {

struct Repository {
    std::string path;
    std::optional<std::string> alias;
    std::optional<uint32_t> opened;
    bool operator==(const Repository&) const = default;
};

// The contents of "repositories.toml".
struct RepositoryManager {
    std::vector<std::string> sourceDirs;
    // A default-constructed manager carries 5 here rather than zero.
    uint8_t scanDepth = 5;
    std::vector<std::string> ignore;
    std::vector<Repository> repositories;
    bool operator==(const RepositoryManager&) const = default;
};

Result<RepositoryManager> read_repository_manager_toml(std::string_view text);
std::string write_repository_manager_toml(const RepositoryManager& manager);

} // namespace bt
