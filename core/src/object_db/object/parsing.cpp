/*
 * Reads commit text from top to bottom through a cursor and cuts up commit messages. The header
 * functions take the line at the cursor and tell an absent header from a malformed one, so callers
 * can treat some headers as optional. Both commit readers share take_tree_and_parents, which tries
 * the fixed layout first and leaves the rest to the general functions. The message functions work
 * on plain text and need no cursor.
 */
#include "object_db/object/parsing.h"

#include "utils/text.h"

namespace bt {
namespace {

// Moves past the current line and the continuation lines (leading space) that follow it.
void skip_line_and_continuations(ParseCursor& cursor)
{
    cursor.skip_line();
    while (!cursor.at_end() && cursor.peek() == ' ')
        cursor.skip_line();
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

constexpr std::string_view kParentHeader = "parent ";
// "tree <id>\n" and "parent <id>\n", as git writes them.
constexpr size_t kTreeLine = 46;
// 7 bytes of prefix, 40 hex digits and the newline make 48.
constexpr size_t kParentLine = kParentHeader.size() + 41;

// The lines as git writes them, read without the cursor's calls: every commit of a walk passes
// here. Leaves the cursor where they end, for the general reading to go on from (a line it did
// not take, or an error to report).
void take_written_parents(ParseCursor& cursor, OidList& parents)
{
    const std::string_view text = cursor.input();
    // The size test comes first because text[kTreeLine] reads one byte past the tree line. A blank
    // there starts a continuation line, which the general reading must skip; the cursor then stays
    // at 0.
    if (text.size() <= kTreeLine || !text.starts_with("tree ") || text[kTreeLine - 1] != '\n' ||
        text[kTreeLine] == ' ')
        return;
    size_t pos = kTreeLine;
    // Lines are found by offset: the first parent starts at 46, needs its newline at 93, and the
    // next one starts at 94.
    while (text.size() >= pos + kParentLine && text[pos + kParentLine - 1] == '\n' &&
           text.substr(pos, kParentHeader.size()) == kParentHeader) {
        const Result<Oid> parent = parse_oid(text.substr(pos + kParentHeader.size(), 40));
        // `pos` still points at this line, so the general reading meets it again and reports the
        // error.
        if (!parent.ok())
            break;
        parents.push_back(*parent);
        pos += kParentLine;
    }
    cursor.set_pos(pos);
}

} // namespace

Result<bool> skip_header(ParseCursor& cursor, std::string_view name)
{
    if (!cursor.consume(name))
        return false;
    if (cursor.at_end())
        return Error("find EOL for " + quoted(cursor.error_context()));
    skip_line_and_continuations(cursor);
    return true;
}

Result<bool> skip_any_header(ParseCursor& cursor)
{
    const std::string_view rest = cursor.rest();
    const size_t stop = rest.find_first_of(" \n");
    // A stop at 0 is an empty line or one that starts with a blank, so no header name begins here.
    if (stop == std::string_view::npos || stop == 0)
        return false;
    if (rest[stop] == '\n') {
        cursor.set_pos(cursor.pos() + stop);
        return Error("find header separator for " + quoted(cursor.error_context()));
    }
    skip_line_and_continuations(cursor);
    return true;
}

Result<std::optional<Oid>> parse_oid_header(ParseCursor& cursor, std::string_view name)
{
    if (!cursor.consume(name))
        return std::optional<Oid>();
    const size_t start = cursor.pos();
    if (!cursor.take_hex_digits())
        return Error("find oid for " + quoted(name));
    const std::string_view hex = cursor.input().substr(start, cursor.pos() - start);
    // The run of hex digits is taken first and measured afterwards, so an id that is too short or
    // too long gets its own message.
    if (hex.size() != 40)
        return Error("find oid of correct length for " + quoted(name));
    if (cursor.at_end())
        return Error("find EOL for " + quoted(name));
    BT_TRY_ASSIGN(Oid id, parse_oid(hex));
    // This also drops whatever follows the 40 digits on the line.
    cursor.skip_line();
    return std::optional<Oid>(id);
}

Result<std::optional<std::string_view>> read_header_value(ParseCursor& cursor, std::string_view name)
{
    if (!cursor.consume(name))
        return std::optional<std::string_view>();
    if (cursor.at_end())
        return Error("find EOL for " + quoted(name));
    const std::string_view rest = cursor.rest();
    const size_t nl = rest.find('\n');
    // A last line without a newline is accepted: npos then takes the whole rest. The view points
    // into the cursor's input and must not outlive it.
    const std::string_view value = rest.substr(0, nl);
    cursor.skip_line();
    return std::optional<std::string_view>(value);
}

Result<Signature> parse_signature_header(ParseCursor& cursor, std::string_view prefix)
{
    if (!cursor.consume(prefix))
        return Error("Can't find signature prefix " + quoted(prefix));
    const std::string_view input = cursor.input();
    const size_t start = cursor.pos();
    const size_t nl = input.find('\n', start);
    if (cursor.at_end() || nl == std::string_view::npos)
        return Error("find EOL in " + quoted(cursor.error_context()));
    const std::string_view line = input.substr(start, nl - start);
    // Searched from the end, so that a ">" inside the name does not cut the identity short.
    const size_t gt = line.rfind('>');
    if (gt == std::string_view::npos)
        return Error("find email terminator in " + quoted(display_text(line)));
    Signature signature;
    // The ">" stays, as IdentityCache::split drops the last character of the address.
    signature.identity = line.substr(0, gt + 1);
    cursor.set_pos(start + gt + 1);
    if (!cursor.consume_byte(' '))
        return Error("find time start in " + quoted(cursor.error_context()));
    // A commit dated before 1970 may hold a negative time: git reads one, other tools write it.
    const bool negative = cursor.consume_byte('-');
    const size_t digits = cursor.pos();
    if (!cursor.take_digits())
        return Error("find sigtarure time end");
    for (size_t i = digits; i < cursor.pos(); ++i) {
        const uint64_t d = uint64_t(input[i] - '0');
        // An exact bound, tested before the multiplication. After 1844674407370955161 a digit of 5
        // still fits and gives UINT64_MAX, while 6 is refused.
        if (signature.time > (UINT64_MAX - d) / 10)
            return Error("signature time does not fit 64 bits");
        signature.time = signature.time * 10 + d;
    }
    if (negative)
        signature.time = 0 - signature.time;
    // Skips the remainder of the line, so a time zone is neither read nor checked.
    cursor.set_pos(nl + 1);
    return signature;
}

namespace {

// The tree and parent lines, the cursor left after them.
Status take_tree_and_parents(ParseCursor& cursor, OidList& parents)
{
    take_written_parents(cursor, parents);
    // Position 0 means that the fast reading took nothing and the tree line is still ahead.
    // Otherwise it is already behind the cursor, and asking for it again would fail.
    if (cursor.pos() == 0) {
        BT_TRY_ASSIGN(bool hasTree, skip_header(cursor, "tree "));
        if (!hasTree)
            return Error("find tree header:\n" + cursor.error_context());
    }
    // Picks up parents the fast reading did not take and stops at the first other header.
    while (true) {
        BT_TRY_ASSIGN(std::optional<Oid> parent, parse_oid_header(cursor, kParentHeader));
        if (!parent)
            break;
        parents.push_back(*parent);
    }
    return success();
}

} // namespace

bool parse_commit_parents(std::string_view head, OidList& parents)
{
    ParseCursor cursor(head);
    parents.clear();
    // Requiring "author " next proves that the parent list is complete, even if `head` is just the
    // first part of a commit. On false, `parents` may hold part of the list.
    return take_tree_and_parents(cursor, parents).ok() && cursor.input().substr(cursor.pos()).starts_with("author ");
}

Result<CommitTimeAndParents> parse_commit_time_and_parents(std::string_view commit)
{
    ParseCursor cursor(commit);
    CommitTimeAndParents out;
    BT_TRY(take_tree_and_parents(cursor, out.parents));
    auto author = skip_header(cursor, "author ");
    if (!author.ok())
        return std::move(author).error().context("author header:\n" + cursor.error_context());
    // A missing author is accepted, and repeated author lines are skipped.
    if (*author) {
        while (true) {
            auto more = skip_header(cursor, "author ");
            if (!more.ok())
                return std::move(more).error().context("skip authors");
            if (!*more)
                break;
        }
    }
    auto committer = parse_signature_header(cursor, "committer ");
    if (!committer.ok())
        return std::move(committer).error().context("parse 'committer' header");
    out.committer_time = committer->time;
    return out;
}

// Returns the length of the first paragraph, without the line ending before its blank line. For
// "Fix a\nbug\n\nBody" the newline at 5 is followed by text, the one at 9 by an empty line, so the
// result is 9. Without such a blank line it is the whole message.
size_t subject_end(std::string_view message)
{
    size_t lineStart = 0;
    while (true) {
        const size_t nl = message.find('\n', lineStart);
        if (nl == std::string_view::npos)
            return message.size();
        // A message that starts with a newline is returned whole.
        if (nl == lineStart && lineStart == 0)
            return message.size();
        // Must precede the reads of message[nl + 1] below. The final newline stays in the result.
        if (nl + 1 == message.size())
            return message.size();
        size_t lineEnd = nl;
        if (nl - lineStart >= 2 && message[nl - 1] == '\r')
            lineEnd = nl - 1;
        if (message[nl + 1] == '\n')
            return lineEnd;
        // An empty line may be "\r\n" too, if text follows it: "a\r\n\r\nb" gives 1.
        if (message.size() - (nl + 1) > 2 && message[nl + 1] == '\r' && message[nl + 2] == '\n')
            return lineEnd;
        lineStart = nl + 1;
    }
}

std::string make_subject(std::string_view subject)
{
    // Trimmed before the loop, so that a final newline does not turn into a trailing blank.
    const std::string_view trimmed = trim_trailing_unicode_whitespace(subject);
    std::string out;
    out.reserve(trimmed.size());
    for (size_t i = 0; i < trimmed.size(); ++i) {
        // "\r\n" becomes one blank, not two; a lone "\r" is kept.
        if (trimmed[i] == '\r' && i + 1 < trimmed.size() && trimmed[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else if (trimmed[i] == '\n') {
            out += ' ';
        } else {
            out += trimmed[i];
        }
    }
    return out;
}

std::optional<size_t> find_paragraph_break(std::string_view text)
{
    const size_t at = text.find("\n\n");
    return at == std::string_view::npos ? std::nullopt : std::optional<size_t>(at);
}

std::optional<size_t> find_trailing_signature(std::string_view text)
{
    struct Block {
        std::string_view begin;
        std::string_view end;
    };
    static constexpr Block blocks[] = {
        {"-----BEGIN PGP SIGNATURE-----", "-----END PGP SIGNATURE-----\n"},
        {"-----BEGIN SSH SIGNATURE-----", "-----END SSH SIGNATURE-----\n"},
        {"-----BEGIN SIGNED MESSAGE-----", "-----END SIGNED MESSAGE-----\n"},
    };
    for (const Block& block : blocks) {
        // The block must close the text, its final newline included. The end lines differ, so at
        // most one block can match.
        if (!text.ends_with(block.end))
            continue;
        // The last opening line counts, so a block quoted earlier in the message stays part of it.
        const size_t at = text.rfind(block.begin);
        return at == std::string_view::npos ? std::nullopt : std::optional<size_t>(at);
    }
    return std::nullopt;
}

} // namespace bt
