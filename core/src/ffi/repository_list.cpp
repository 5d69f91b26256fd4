/*
 * Loads, saves and frees a list of repositories kept as a TOML file. Loading takes the file's
 * bytes through a UTF-8 check and the TOML reader to a RepositoryManager and from there to owned C
 * records. Saving goes the other way: manager_args rebuilds a RepositoryManager from flat C
 * arrays, and its TOML text is written to the path. An absent alias is a null pointer in a loaded
 * record but an empty string when saving, whereas an absent opened value is 0 in both directions.
 */
#include "ffi/ffi.h"
#include "repository_list/repository_manager.h"
#include "utils/text.h"
#include "utils/whole_file.h"

namespace {

bt::Result<bt::RepositoryManager> load(const std::string& path)
{
    BT_TRY_ASSIGN(const std::optional<std::string> bytes, bt::read_file_if_exists(path, bt::RepositoryListFile));
    // An absent file is not a read failure. It gets the not_found error, so that it can be told
    // apart from a file that exists but cannot be read.
    if (!bytes)
        return bt::Error::not_found();
    // Only text that passed this check reaches the TOML reader. A failure keeps its message but is
    // wrapped in a new error.
    if (auto err = bt::validate_utf8(*bytes))
        return bt::Error(err->message());
    return bt::read_repository_manager_toml(*bytes);
}

// Copies each string and then the array of pointers to them. Freeing takes two steps in turn: the
// strings, up to count, and then the array with its capacity.
char** owned_strings(const std::vector<std::string>& texts, uint64_t& count, uint64_t& capacity)
{
    std::vector<char*> owned;
    owned.reserve(texts.size());
    for (const std::string& text : texts)
        owned.push_back(bt::ffi::owned_string(text));
    return bt::ffi::copy_items(owned, count, capacity);
}

// Stops at the first string that str_arg rejects and returns that error, never a partial list.
// With a count of 0 the pointer is not read, so it may be null.
bt::Result<std::vector<std::string>> text_args(const char* const* texts, size_t count, const char* label)
{
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        BT_TRY_ASSIGN(const std::string_view text, bt::ffi::str_arg(texts[i], label));
        out.emplace_back(text);
    }
    return out;
}

// paths, aliases and opened are parallel arrays: index i in each describes the same repository.
// source_dirs and ignore are separate lists with lengths of their own.
bt::Result<bt::RepositoryManager> manager_args(const char* const* source_dirs, size_t source_dirs_len,
                                              uint8_t scan_depth, const char* const* ignore, size_t ignore_len,
                                              const char* const* paths, size_t paths_len,
                                              const char* const* aliases, size_t aliases_len,
                                              const uint32_t* opened, size_t opened_len)
{
    bt::RepositoryManager manager;
    BT_TRY_ASSIGN(manager.sourceDirs, text_args(source_dirs, source_dirs_len, "source_dirs ptr"));
    manager.scanDepth = scan_depth;
    BT_TRY_ASSIGN(manager.ignore, text_args(ignore, ignore_len, "ignore ptr"));
    // Has to come before the loop, which indexes all three arrays up to paths_len. Lengths of 3, 3
    // and 2, for example, end here instead of reading a third opened value that does not exist.
    if (paths_len != aliases_len || paths_len != opened_len)
        return bt::Error("Repository arrays must have the same length: paths=" + std::to_string(paths_len) +
                         ", aliases=" + std::to_string(aliases_len) + ", opened=" + std::to_string(opened_len));
    BT_TRY_ASSIGN(const std::vector<std::string> pathTexts, text_args(paths, paths_len, "paths ptr"));
    BT_TRY_ASSIGN(const std::vector<std::string> aliasTexts, text_args(aliases, aliases_len, "aliases ptr"));
    for (size_t i = 0; i < paths_len; ++i) {
        bt::Repository repository{pathTexts[i], {}, {}};
        // An empty alias and an opened value of 0 leave the optionals unset. A repository with
        // alias "" and opened 0 thus keeps only its path, while "work" and 7 are both stored.
        if (!aliasTexts[i].empty())
            repository.alias = aliasTexts[i];
        if (opened[i] != 0)
            repository.opened = opened[i];
        manager.repositories.push_back(std::move(repository));
    }
    return manager;
}

} // namespace

extern "C" BtResult bt_load_repository_manager(const char* path, BtRepositoryManager* out)
{
    auto pathText = bt::ffi::str_arg(path, "path ptr");
    if (!pathText.ok())
        return bt::ffi::fail(pathText.error());
    const std::string file(*pathText);
    auto manager = load(file).context("read '" + file + "'");
    if (!manager.ok())
        return bt::ffi::fail(manager.error());

    std::vector<BtRepositoryEntry> entries;
    entries.reserve(manager->repositories.size());
    // Optionals are flattened for C: a missing alias becomes a null pointer and a missing opened
    // value becomes 0. A stored 0 would look the same as a missing one.
    for (const bt::Repository& repository : manager->repositories)
        entries.push_back({bt::ffi::owned_string(repository.path),
                           repository.alias ? bt::ffi::owned_string(*repository.alias) : nullptr,
                           repository.opened.value_or(0)});
    // Filled in as a local and assigned as a whole, so *out is not touched by the error returns
    // above.
    BtRepositoryManager record{};
    record.source_dirs = owned_strings(manager->sourceDirs, record.source_dirs_count, record.source_dirs_capacity);
    record.scan_depth = manager->scanDepth;
    record.ignore = owned_strings(manager->ignore, record.ignore_count, record.ignore_capacity);
    record.repositories = bt::ffi::copy_items(entries, record.repositories_count, record.repositories_capacity);
    *out = record;
    return bt::ffi::ok();
}

extern "C" void bt_free_repository_manager(BtRepositoryManager* manager)
{
    // For each of the three lists the contents go first and the array second, because the array
    // holds the pointers to the contents. The loops run to the count, while free_part is given the
    // capacity.
    for (uint64_t i = 0; i < manager->source_dirs_count; ++i)
        std::free(manager->source_dirs[i]);
    bt::ffi::free_part(manager->source_dirs, manager->source_dirs_capacity);
    for (uint64_t i = 0; i < manager->ignore_count; ++i)
        std::free(manager->ignore[i]);
    bt::ffi::free_part(manager->ignore, manager->ignore_capacity);
    for (uint64_t i = 0; i < manager->repositories_count; ++i) {
        std::free(manager->repositories[i].path);
        // Null for a repository without an alias, which free ignores.
        std::free(manager->repositories[i].alias);
    }
    bt::ffi::free_part(manager->repositories, manager->repositories_capacity);
}

extern "C" BtResult bt_save_repository_manager(const char* path, const char* const* source_dirs,
                                               size_t source_dirs_len, uint8_t scan_depth, const char* const* ignore,
                                               size_t ignore_len, const char* const* paths, size_t paths_len,
                                               const char* const* aliases, size_t aliases_len,
                                               const uint32_t* opened, size_t opened_len)
{
    auto pathText = bt::ffi::str_arg(path, "path ptr");
    if (!pathText.ok())
        return bt::ffi::fail(pathText.error());
    const std::string file(*pathText);
    // The arguments are checked in full before anything is written, so a rejected array leaves the
    // file as it was.
    auto manager = manager_args(source_dirs, source_dirs_len, scan_depth, ignore, ignore_len, paths, paths_len,
                               aliases, aliases_len, opened, opened_len);
    if (!manager.ok())
        return bt::ffi::fail(manager.error());
    const std::string text = bt::write_repository_manager_toml(*manager);
    return bt::ffi::status(
        bt::write_file_atomically(file, text).context("save repository manager to '" + file + "'"));
}
