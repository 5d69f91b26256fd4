/*
 * Turns git configuration, from a file or from text already in memory, into heap-allocated section
 * records for C callers. Both entry points run inside the guard and meet in hand_out, which makes
 * a BtResult out of either the parsed sections or the error. What it writes has to go back through
 * bt_free_git_config, which walks the same nesting of sections and variables and frees it piece by
 * piece.
 */
#include "config/git_config_parser.h"
#include "ffi/ffi.h"
#include "utils/whole_file.h"

namespace {

bt::Result<std::vector<bt::GitConfigSection>> read_config(const std::string& path)
{
    BT_TRY_ASSIGN(const std::string bytes, bt::read_whole_file(path, bt::ConfigFile));
    return bt::GitConfigParser::parse(bytes);
}

BtGitConfigSection to_c(const bt::GitConfigSection& section)
{
    std::vector<BtGitConfigVariable> variables;
    variables.reserve(section.variables.size());
    // hasValue travels beside the value, because the value string is made in either case and
    // cannot tell by itself whether one was given.
    for (const auto& v : section.variables)
        variables.push_back({bt::ffi::owned_string(v.name), bt::ffi::owned_string(v.value), v.hasValue});
    BtGitConfigSection out{};
    out.name = bt::ffi::owned_string(section.name);
    out.subsection = bt::ffi::owned_string(section.subsection);
    // Sets this section's count and capacity; freeing later needs the count for the strings and
    // the capacity for the array.
    out.variables = bt::ffi::copy_items(variables, out.count, out.capacity);
    return out;
}

BtResult hand_out(const bt::Result<std::vector<bt::GitConfigSection>>& sections, BtGitConfig* out)
{
    if (!sections.ok())
        return bt::ffi::fail(sections.error());
    std::vector<BtGitConfigSection> records;
    records.reserve(sections->size());
    for (const auto& section : *sections)
        records.push_back(to_c(section));
    out->sections = bt::ffi::copy_items(records, out->count, out->capacity);
    return bt::ffi::ok();
}

} // namespace

extern "C" BtResult bt_parse_git_config(const char* path, BtGitConfig* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        auto pathText = bt::ffi::str_arg(path, "path ptr");
        if (!pathText.ok())
            return bt::ffi::fail(pathText.error());
        const std::string file(*pathText);
        return hand_out(read_config(file).context("open git config at '" + file + "'"), out);
    });
}

extern "C" BtResult bt_parse_git_config_text(const uint8_t* text, size_t text_len, BtGitConfig* out)
{
    return bt::ffi::guarded([&]() -> BtResult {
        // A null text is read as empty whatever text_len says, so a null pointer is never paired
        // with a length.
        const std::string_view bytes(reinterpret_cast<const char*>(text), text ? text_len : 0);
        return hand_out(bt::GitConfigParser::parse(bytes), out);
    });
}

extern "C" void bt_free_git_config(BtGitConfig* config)
{
    for (uint64_t i = 0; i < config->count; ++i) {
        BtGitConfigSection& section = config->sections[i];
        for (uint64_t j = 0; j < section.count; ++j) {
            std::free(section.variables[j].name);
            std::free(section.variables[j].value);
        }
        // Comes after the loop, since the string pointers freed there are stored in this array.
        bt::ffi::free_part(section.variables, section.capacity);
        std::free(section.name);
        std::free(section.subsection);
    }
    bt::ffi::free_part(config->sections, config->capacity);
}
