/*
 * Reads the HEAD file of a git directory and tells a detached commit id from the name of a
 * reference; a failure at any step carries the directory in its context.
 */
#include "refs_db/head.h"

#include "utils/text.h"
#include "utils/whole_file.h"

namespace bt {

namespace {

Result<Head> parse_head(const std::string& gitDir)
{
    BT_TRY_ASSIGN(std::string bytes, read_whole_file(gitDir + "/HEAD", HeadFile));
    BT_TRY_ASSIGN(std::string text, utf8_text(bytes));
    const std::string_view trimmed = trim_trailing_unicode_whitespace(text);
    if (auto oid = parse_oid(trimmed); oid.ok())
        return Head{*oid, {}};
    // "ref: refs/heads/main" gives the target "refs/heads/main"; whether that reference exists is
    // not checked here.
    if (trimmed.size() >= 5 && trimmed.substr(0, 5) == "ref: ")
        return Head{std::nullopt, std::string(trimmed.substr(5))};
    return Error("parse ref '" + std::string(trimmed) + "'");
}

} // namespace

Result<Head> read_head(const std::string& gitDir)
{
    return parse_head(gitDir).context("read head in '" + gitDir + "'");
}

} // namespace bt
