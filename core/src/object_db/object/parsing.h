#pragma once

// Readers of commit and tag text. Each works at a cursor on the start of a header line; a
// header name is the literal with its trailing space ("parent "). Byte ranges refer into the
// object's buffer.

#include "object_db/object/oid_list.h"
#include "parsing/parse_cursor.h"
#include "utils/oid.h"
#include "utils/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bt {

struct Signature {
    std::string_view identity; // "Name <address>": up to and including the line's last ">"
    uint64_t time = 0;         // read as signed (two's complement); the time zone is not read
};

struct CommitTimeAndParents {
    uint64_t committer_time = 0;
    OidList parents;
};

// Skips the named header and its continuation lines; false when the line is another header.
Result<bool> skip_header(ParseCursor& cursor, std::string_view name);
// Skips whatever header is at the cursor; false at the blank line that ends the headers.
Result<bool> skip_any_header(ParseCursor& cursor);
// "<name><40 hex digits>"; none when the line is another header.
Result<std::optional<Oid>> parse_oid_header(ParseCursor& cursor, std::string_view name);
// The value of "<name><value>\n"; none when the line is another header.
Result<std::optional<std::string_view>> read_header_value(ParseCursor& cursor, std::string_view name);
// "<prefix>Name <address> <seconds> <zone>"; a missing prefix is an error.
Result<Signature> parse_signature_header(ParseCursor& cursor, std::string_view prefix);

// The parents of a commit whose head may end once its author line has begun; false when the head
// does not show them complete (no author line follows them): the commit is then read on.
bool parse_commit_parents(std::string_view head, OidList& parents);
// The parents and committer time of a commit object; nothing after the committer is read.
Result<CommitTimeAndParents> parse_commit_time_and_parents(std::string_view commit);

// Where the subject paragraph of a commit message ends.
size_t subject_end(std::string_view message);
// The subject's text on one line, trailing white space removed.
std::string make_subject(std::string_view subject);
std::optional<size_t> find_paragraph_break(std::string_view text);
// Offset of the signature block that ends the text (PGP, SSH or X.509, as git appends them): the
// last begin line of the kind whose end line, with its newline, closes the text.
std::optional<size_t> find_trailing_signature(std::string_view text);

} // namespace bt
