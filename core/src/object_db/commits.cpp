/*
 * Reads many commits on the work pool, either to build the rows of a revision list or to keep
 * those that match a query. Each piece of work reads a commit's text with its worker's own
 * inflater, then steps through the headers to find the author and the start of the message.
 * Results come back in the order of the ids given, whichever worker handled them. Interned authors
 * are shared between workers under a mutex, while the search keeps its scratch strings and mailmap
 * results per worker and needs none.
 */
#include "object_db/commits.h"

#include "object_db/ascii_case_matcher.h"
#include "object_db/inflater.h"
#include "object_db/object/parsing.h"
#include "utils/text.h"
#include "utils/work_pool.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace bt {

namespace {

// One inflater per pool worker: the pool never runs two pieces on one worker at once.
std::vector<std::unique_ptr<Inflater>> worker_inflaters()
{
    std::vector<std::unique_ptr<Inflater>> out(WorkPool::shared().thread_count());
    for (auto& inflater : out)
        inflater = std::make_unique<Inflater>();
    return out;
}

Result<std::string> read_commit_text(const ObjectDb& db, Inflater& inflater, const Oid& id)
{
    BT_TRY_ASSIGN(std::optional<std::string> text, db.read_commit(id, inflater));
    // An object that is absent becomes an error here, so one missing commit fails its piece of
    // work instead of being passed over.
    if (!text)
        return Error("find object " + format_oid_hex(id));
    return std::move(*text);
}

bool is_ascii_whitespace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The author line and where the message starts. The two readers report failures in their own
// words, so the texts of the three steps that can fail come from the caller.
struct CommitHeader {
    // A view, not a copy: the commit text must outlive the header parsed from it.
    std::string_view identity;
    uint64_t authorTime = 0;
    size_t messageStart = 0;
};

struct CommitHeaderTexts {
    const char* tree;
    const char* author;
    const char* separator;
};

constexpr CommitHeaderTexts headerTexts{"find tree header", "parse 'author' signature header",
                                        "find commit message separator"};
constexpr CommitHeaderTexts searchTexts{"skip 'tree' header", "parse 'author' header",
                                        "skip commit message separator"};

// Walks the headers in their fixed order: one tree, any number of parents, the author, then
// whatever else stands before the blank line. A root commit leaves the parent loop on its first
// turn. The message starts just after the blank line.
Result<CommitHeader> parse_commit_header(std::string_view text, const CommitHeaderTexts& texts)
{
    ParseCursor cursor(text);
    BT_TRY_ASSIGN(bool hasTree, skip_header(cursor, "tree "));
    if (!hasTree)
        return Error(std::string(texts.tree) + ":\n" + cursor.error_context());
    for (;;) {
        BT_TRY_ASSIGN(bool parent, skip_header(cursor, "parent "));
        if (!parent)
            break;
    }
    auto author = parse_signature_header(cursor, "author ");
    if (!author.ok())
        return std::move(author).error().context(texts.author);
    CommitHeader header{author->identity, author->time, 0};
    for (;;) {
        // Steps over the remaining headers without looking at them; a false result means that no
        // header is left, and the separator must follow.
        auto skipped = skip_any_header(cursor);
        if (!skipped.ok())
            return std::move(skipped).error().context("skip header");
        if (!*skipped)
            break;
    }
    if (!cursor.consume_byte('\n'))
        return Error(std::string(texts.separator) + ":\n" + cursor.error_context());
    header.messageStart = cursor.pos();
    return header;
}

// Text that is not UTF-8 is read as Windows-1252.
bool matches_decoded(const AsciiCaseMatcher& matcher, std::string_view bytes)
{
    return is_utf8(bytes) ? matcher.is_match(bytes) : matcher.is_match(decode_windows1252(bytes));
}

// Whether an author text, as written, gave a match once the mailmap renamed it.
using MappedAuthorMatches = std::map<std::string, bool, std::less<>>;

// Finds the name the list shows when the mailmap renames an author. Authors repeat, so each is
// mapped once into `known`.
bool matches_mapped_author(const AsciiCaseMatcher& matcher, const Mailmap& mailmap, std::string_view identity,
                           MappedAuthorMatches& known)
{
    // The caller has already tried the author as written, so without renames there is nothing more
    // to try.
    if (mailmap.entries().empty())
        return false;
    if (const auto it = known.find(identity); it != known.end())
        return it->second;
    // Decoding comes before the split, so that the mailmap is given UTF-8 names.
    auto [name, email] = IdentityCache::split(is_utf8(identity) ? std::string(identity) : decode_windows1252(identity));
    const auto [shownName, shownEmail] = mailmap.map(std::move(name), std::move(email));
    const bool found = matcher.is_match(shownName + " <" + shownEmail + ">");
    // The key is the author's bytes before decoding, the same as in the look-up above, so a
    // repeated author skips the decoding, mapping and matching.
    known.emplace(std::string(identity), found);
    return found;
}

} // namespace

Result<std::vector<RevisionHeaderRecord>> read_revision_headers(const ObjectDb& db, const std::vector<Oid>& ids,
                                                                IdentityCache& identities)
{
    auto inflaters = worker_inflaters();
    std::mutex identitiesMutex;
    return ordered_parallel_map<RevisionHeaderRecord>(
        ids.size(), [&](size_t worker, size_t i) -> Result<RevisionHeaderRecord> {
            BT_TRY_ASSIGN(std::string text, read_commit_text(db, *inflaters[worker], ids[i]));
            auto header = parse_commit_header(text, headerTexts);
            if (!header.ok())
                return std::move(header).error().context("parse " + format_oid_hex(ids[i]) + " commit header");
            const std::string_view message = std::string_view(text).substr(header->messageStart);
            const size_t end = subject_end(message);
            RevisionHeaderRecord record;
            record.subject = make_subject(decode_text(message.substr(0, end)));
            // Whatever follows the subject counts as a body only if it holds something besides
            // whitespace, so a message of a subject and trailing newlines has none.
            size_t pos = end;
            while (pos < message.size() && is_ascii_whitespace(static_cast<unsigned char>(message[pos])))
                ++pos;
            record.hasBody = pos < message.size();
            record.authorTime = header->authorTime;
            const std::string identity = decode_text(header->identity);
            // Taken last, so that reading, inflating and parsing run in parallel and only the
            // interning is serial. Workers arrive in no fixed order, so author indices need not
            // follow the order of the commits.
            std::lock_guard lock(identitiesMutex);
            record.author = identities.get_or_insert(identity);
            return record;
        });
}

Result<std::vector<Oid>> search_commits(const ObjectDb& db, const std::vector<Oid>& ids, const CommitSearch& search)
{
    // The query is lowered once, and the one matcher is shared by all workers.
    const AsciiCaseMatcher matcher(unicode_lowercase(search.query));
    auto inflaters = worker_inflaters();
    std::vector<std::string> hexSlots(inflaters.size());
    std::vector<MappedAuthorMatches> mappedSlots(inflaters.size());
    auto kept = ordered_parallel_filter(ids.size(), [&](size_t worker, size_t i) -> Result<bool> {
        if (search.canceled && search.canceled())
            return Error::canceled();
        const Oid& id = ids[i];
        // The tests go from cheap to costly: a known match or a match in the hexadecimal id is
        // accepted without reading the commit at all.
        if (!search.knownMatches.empty() && search.knownMatches.count(id))
            return true;
        std::string& hex = hexSlots[worker];
        hex = format_oid_hex(id);
        if (matcher.is_match(hex))
            return true;
        BT_TRY_ASSIGN(std::string text, read_commit_text(db, *inflaters[worker], id));
        auto parts = parse_commit_header(text, searchTexts);
        if (!parts.ok())
            return std::move(parts).error().context("search in commit " + hex);
        // The mailmap is consulted only when the author as written does not match. Each worker has
        // its own map of results, so an author may be mapped once per worker, but no lock is
        // needed.
        if (matches_decoded(matcher, parts->identity)
            || matches_mapped_author(matcher, search.mailmap, parts->identity, mappedSlots[worker]))
            return true;
        return matches_decoded(matcher, std::string_view(text).substr(parts->messageStart));
    });
    if (!kept.ok())
        return std::move(kept).error().context("search commits").context("search commits for '" + search.query + "'");
    std::vector<Oid> out;
    out.reserve(kept->size());
    // The filter yields indices into ids, which are turned back into the ids themselves.
    for (size_t i : *kept)
        out.push_back(ids[i]);
    return out;
}

} // namespace bt
