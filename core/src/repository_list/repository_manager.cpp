/*
 * Converts the repository manager's settings between TOML text and structs. Reading parses the
 * text into a table, which the decode functions walk, returning the first mismatch they meet as an
 * Error; a syntax error, which the parser throws, becomes an Error too. Writing builds the text by
 * hand. The two directions must agree: a key the reader requires has to be written even when its
 * list is empty.
 */
#include "repository_list/repository_manager.h"

#include <toml++/toml.h>

#include <cstdio>

namespace bt {

namespace {

// Names the type found for an error message; only an integer also shows its value.
std::string describe(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::string:
        return "string";
    case toml::node_type::integer:
        return "integer `" + std::to_string(**node.as_integer()) + "`";
    case toml::node_type::floating_point:
        return "floating point";
    case toml::node_type::boolean:
        return "boolean";
    case toml::node_type::array:
        return "sequence";
    case toml::node_type::table:
        return "map";
    default:
        return "date or time";
    }
}

Error invalid_type(const toml::node& node, const char* expected)
{
    return Error("invalid type: " + describe(node) + ", expected " + expected);
}

Result<std::string> decode_string(const toml::node& node)
{
    const auto* value = node.as_string();
    if (!value)
        return invalid_type(node, "a string");
    // Strings leave the library NUL-terminated.
    if (value->get().find('\0') != std::string::npos)
        return Error("invalid value: string with a NUL character, expected a string without one");
    return value->get();
}

Result<std::vector<std::string>> decode_strings(const toml::node& node)
{
    const auto* array = node.as_array();
    if (!array)
        return invalid_type(node, "a sequence");
    std::vector<std::string> out;
    for (const toml::node& element : *array) {
        BT_TRY_ASSIGN(std::string text, decode_string(element));
        out.push_back(std::move(text));
    }
    return out;
}

// Accepts 0 to max, both included. Callers pass the largest value of their field's type as max,
// which is why they can narrow the result without losing bits.
Result<int64_t> decode_integer(const toml::node& node, int64_t max, const char* expected)
{
    const auto* value = node.as_integer();
    if (!value)
        return invalid_type(node, expected);
    // For scan_depth = 256 the maximum is 255, and the message reads "invalid value: integer
    // `256`, expected u8".
    if (value->get() < 0 || value->get() > max)
        return Error("invalid value: integer `" + std::to_string(value->get()) + "`, expected " + expected);
    return value->get();
}

Error missing_field(const char* name) { return Error(std::string("missing field `") + name + "`"); }

Result<Repository> decode_repository(const toml::node& node)
{
    const auto* table = node.as_table();
    if (!table)
        return invalid_type(node, "struct Repository");
    Repository out;
    // A flag is needed because an empty path is accepted: only a missing key is an error, and
    // out.path looks the same in both cases.
    bool hasPath = false;
    // Keys not named here are ignored. A missing "alias" or "opened" leaves its field as the
    // struct initializes it.
    for (const auto& [key, value] : *table) {
        if (key == "path") {
            BT_TRY_ASSIGN(out.path, decode_string(value));
            hasPath = true;
        } else if (key == "alias") {
            BT_TRY_ASSIGN(out.alias, decode_string(value));
        } else if (key == "opened") {
            BT_TRY_ASSIGN(const int64_t opened, decode_integer(value, UINT32_MAX, "u32"));
            out.opened = uint32_t(opened);
        }
    }
    if (!hasPath)
        return missing_field("path");
    return out;
}

Result<RepositoryManager> decode_repository_manager(const toml::table& table)
{
    // scan_depth has no flag like the three lists: when the key is absent, scanDepth keeps the
    // value the struct starts with.
    RepositoryManager out;
    bool hasSourceDirs = false, hasIgnore = false, hasRepository = false;
    for (const auto& [key, value] : table) {
        if (key == "source_dirs") {
            BT_TRY_ASSIGN(out.sourceDirs, decode_strings(value));
            hasSourceDirs = true;
        } else if (key == "scan_depth") {
            BT_TRY_ASSIGN(const int64_t depth, decode_integer(value, UINT8_MAX, "u8"));
            out.scanDepth = uint8_t(depth);
        } else if (key == "ignore") {
            BT_TRY_ASSIGN(out.ignore, decode_strings(value));
            hasIgnore = true;
        } else if (key == "repository") {
            // Repeated [[repository]] headers and a plain "repository = []" both arrive as an
            // array, so one branch reads either form.
            const auto* array = value.as_array();
            if (!array)
                return invalid_type(value, "a sequence");
            for (const toml::node& element : *array) {
                BT_TRY_ASSIGN(Repository repository, decode_repository(element));
                out.repositories.push_back(std::move(repository));
            }
            hasRepository = true;
        }
    }
    // When several fields are missing, the first in this order is the one reported.
    if (!hasSourceDirs)
        return missing_field("source_dirs");
    if (!hasIgnore)
        return missing_field("ignore");
    if (!hasRepository)
        return missing_field("repository");
    return out;
}

// A TOML basic string that reads back as exactly the same text.
std::string basic_string(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // The cast matters where char is signed: a byte of a multibyte UTF-8 character would
            // be negative, compare below 0x20 and be escaped. Such bytes are copied unchanged
            // instead.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string string_array(const std::vector<std::string>& items)
{
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += (i ? ", " : "") + basic_string(items[i]);
    return out + "]";
}

} // namespace

Result<RepositoryManager> read_repository_manager_toml(std::string_view text)
{
    try {
        // The decoded result holds copies of the strings, so it stays valid after the table is
        // destroyed on return.
        const toml::table table = toml::parse(text);
        return decode_repository_manager(table);
    } catch (const toml::parse_error& error) {
        const auto& begin = error.source().begin;
        return Error("TOML parse error at line " + std::to_string(begin.line) + ", column " +
                     std::to_string(begin.column) + ": " + std::string(error.description()));
    }
}

std::string write_repository_manager_toml(const RepositoryManager& manager)
{
    // The top-level keys must come before the first [[repository]] header, since TOML assigns
    // every key after a header to that table.
    std::string out = "source_dirs = " + string_array(manager.sourceDirs) + "\n";
    out += "scan_depth = " + std::to_string(manager.scanDepth) + "\n";
    out += "ignore = " + string_array(manager.ignore) + "\n";
    // With no headers to write, the key itself must appear, or reading the text back would fail
    // with "missing field `repository`".
    if (manager.repositories.empty())
        return out + "repository = []\n";
    for (const Repository& repository : manager.repositories) {
        out += "\n[[repository]]\npath = " + basic_string(repository.path) + "\n";
        // Optional values are written only when set, so an absent alias stays distinct from an
        // empty one when read back.
        if (repository.alias)
            out += "alias = " + basic_string(*repository.alias) + "\n";
        if (repository.opened)
            out += "opened = " + std::to_string(*repository.opened) + "\n";
    }
    return out;
}

} // namespace bt
