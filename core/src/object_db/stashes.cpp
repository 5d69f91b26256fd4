/*
 * Turns the stash reflog and the commits it names into a list of stash records. Data goes from the
 * reflog's bytes to ids in reverse line order, then to the text of each commit, and last to one
 * record per id. The first failure at any step ends the whole read, so a caller gets a full list
 * or an error that gathers context on its way up. Authors are kept as indices into the caller's
 * identity cache, so the records make sense only beside that cache.
 */
#include "object_db/stashes.h"

#include "object_db/inflater.h"
#include "object_db/object/parsing.h"
#include "utils/text.h"
#include "utils/whole_file.h"

#include <algorithm>

namespace bt {

namespace {

// Takes the second field of each line, the id the ref moved to. With 40-digit ids the spaces fall
// at 40 and 81, so the id is the 40 characters from 41. An empty line ends the reading.
Result<std::vector<Oid>> read_reflog(std::string_view text)
{
    std::vector<Oid> ids;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        const std::string_view line = text.substr(pos, eol - pos);
        // For a last line without a newline this lands one past the end, which the loop condition
        // accepts as finished.
        pos = eol + 1;
        if (line.empty())
            break;
        BT_TRY_ASSIGN(std::string checked, utf8_text(line));
        const size_t first = line.find(' ');
        const size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        // The empty error only marks a line with fewer than two spaces; the message returned below
        // is built from the line itself.
        auto id = second == std::string_view::npos ? Result<Oid>(Error("")) : parse_oid(line.substr(first + 1, second - first - 1));
        if (!id.ok())
            return Error("read stash reflog line:\n'" + checked + "'");
        ids.push_back(*id);
    }
    // Git appends to a reflog, so the last line is the newest stash.
    std::reverse(ids.begin(), ids.end());
    return ids;
}

Status parse_stash(std::string_view text, StashRecord& stash, IdentityCache& identities)
{
    ParseCursor cursor(text);
    BT_TRY_ASSIGN(bool hasTree, skip_header(cursor, "tree "));
    if (!hasTree)
        return Error("find tree header:\n" + cursor.error_context());
    BT_TRY_ASSIGN(std::optional<Oid> parent, parse_oid_header(cursor, "parent "));
    if (!parent)
        return Error("parse stash object. Failed to read parent:\n" + cursor.error_context());
    stash.parent = *parent;
    // A stash commit has more parents, such as the one holding the index; only the first, the
    // commit it was made on, is kept.
    for (;;) {
        BT_TRY_ASSIGN(bool more, skip_header(cursor, "parent "));
        if (!more)
            break;
    }
    auto author = parse_signature_header(cursor, "author ");
    if (!author.ok())
        return std::move(author).error().context("parse 'author' signature line");
    stash.author = identities.get_or_insert(decode_text(author->identity));
    stash.authorTime = author->time;
    BT_TRY_ASSIGN(bool hasCommitter, skip_header(cursor, "committer "));
    if (!hasCommitter)
        return Error("find committer header:\n" + cursor.error_context());
    // The blank line that ends the headers; a text that ends here has no message.
    const std::string_view rest = cursor.rest();
    // Taking substr(1) of an empty view would throw, hence the test.
    BT_TRY_ASSIGN(std::string message, utf8_text(rest.empty() ? rest : rest.substr(1)));
    // The cut has to come before newlines turn into spaces, since afterwards no paragraph break
    // could be found.
    if (auto cut = find_paragraph_break(message))
        message.resize(*cut);
    std::replace(message.begin(), message.end(), '\n', ' ');
    stash.message = std::move(message);
    return success();
}

Result<std::vector<StashRecord>> read_all(const ObjectDb& db, const std::string& gitDir, IdentityCache& identities)
{
    const std::string path = gitDir + "/logs/refs/stash";
    auto bytes = read_file_if_exists(path, StashReflogFile);
    if (!bytes.ok())
        return std::move(bytes).error().context("open stash at '" + path + "'");
    if (!*bytes)
        return std::vector<StashRecord>();
    BT_TRY_ASSIGN(std::vector<Oid> ids, read_reflog(**bytes));
    Inflater inflater;
    std::vector<std::pair<Oid, std::string>> objects;
    for (const Oid& id : ids) {
        auto text = db.read_commit(id, inflater);
        if (!text.ok())
            return std::move(text).error().context("read stash objects");
        // An id without a commit adds nothing here; the count check after the loop turns that into
        // an error, so three ids with two texts fail.
        if (*text)
            objects.emplace_back(id, std::move(**text));
    }
    if (objects.size() != ids.size())
        return Error("Reflog entries and stashes counts don't match");
    std::vector<StashRecord> stashes(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        stashes[i].oid = objects[i].first;
        BT_TRY(parse_stash(objects[i].second, stashes[i], identities).context("parse stash " + format_oid_hex(objects[i].first)));
    }
    return stashes;
}

} // namespace

Result<std::vector<StashRecord>> read_stashes(const ObjectDb& db, const std::string& gitDir, IdentityCache& identities)
{
    return read_all(db, gitDir, identities).context("read stashes in '" + gitDir + "'");
}

} // namespace bt
