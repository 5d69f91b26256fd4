/*
 * Opens a repository's object store and answers lookups by id from it. ObjectDb::open settles the
 * common git directory first and checks the object format there; it then collects object
 * directories and packs, and loads the commit graph after that because the graph is looked for in
 * the collected directories. Object reads ask the packs, newest index first, and then the loose
 * objects. The two free functions at the end put the shared cache and the commit graph in front of
 * those reads, and add to the cache what they parse from commit objects.
 */
#include "object_db/object_db.h"

#include "config/git_config_parser.h"
#include "object_db/alternates.h"
#include "object_db/loose_object.h"
#include "object_db/object/parsing.h"
#include "utils/text.h"
#include "utils/whole_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace bt {
namespace {

constexpr int MaxAlternatesDepth = 5;

std::string lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Every call opens the store afresh, so a configuration of hundreds of thousands of lines is
// parsed only when it names the setting at all.
bool mentions_object_format(std::string_view text)
{
    constexpr std::string_view name = "objectformat";
    // Stopping once fewer than the name's 12 bytes are left keeps the comparison inside the text;
    // later positions would leave even less.
    for (size_t at = text.find_first_of("oO"); at != std::string_view::npos && text.size() - at >= name.size();
         at = text.find_first_of("oO", at + 1))
        if (::strncasecmp(text.data() + at, name.data(), name.size()) == 0)
            return true;
    return false;
}

// Ids here are SHA-1 only: a repository in another object format is refused rather than misread.
Status check_object_format(const std::string& gitDir)
{
    const std::string path = join_path(gitDir, "config");
    BT_TRY_ASSIGN(auto text, read_file_if_exists(path, ConfigFile));
    // The name may also turn up in a comment or a value, so finding it here only leads to the full
    // parse, which decides.
    if (!text || !mentions_object_format(*text))
        return success();
    BT_TRY_ASSIGN(auto sections, GitConfigParser::parse(*text, true).context("parse '" + path + "'"));
    for (const GitConfigSection& section : sections) {
        if (section.name != "extensions" || !section.subsection.empty())
            continue;
        for (const GitConfigVariable& variable : section.variables) {
            // Each variable of that name is tested, so one foreign format fails the open even if a
            // later line says sha1.
            if (variable.name == "objectformat" && lower(variable.value) != "sha1")
                return Error("repository object format '" + display_text(variable.value) +
                             "' is not supported (only sha1)");
        }
    }
    return success();
}

// Collects the ids at the start of the file's lines into the set, where a repeated id counts once.
// A missing file means a repository that is not shallow, and leaves the set empty.
Status read_shallow(const std::string& gitDir, std::unordered_set<Oid, OidHash>& shallow)
{
    auto file = read_file_if_exists(join_path(gitDir, "shallow"), ShallowFile);
    if (!file.ok())
        return std::move(file).error().context("read 'shallow' file");
    if (!*file)
        return success();
    const std::string& text = **file;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // A last line without a newline ends at the text's end; start then becomes size + 1, which
        // ends the loop.
        if (nl == std::string::npos)
            nl = text.size();
        const std::string_view line(text.data() + start, nl - start);
        start = nl + 1;
        // Blank and short lines are passed over, while 40 or more characters that do not begin
        // with an id fail the whole read. Whatever follows the 40th character, such as a carriage
        // return, is ignored.
        if (line.size() < 40)
            continue;
        auto id = parse_oid(line.substr(0, 40));
        if (!id.ok())
            return std::move(id).error().context("read 'shallow' file");
        shallow.insert(*id);
    }
    return success();
}

// A worktree's git directory keeps its objects, configuration and shallow list in the main
// git directory that its "commondir" file names.
Result<std::string> common_dir_of(const std::string& gitDir)
{
    BT_TRY_ASSIGN(auto file, read_file_if_exists(join_path(gitDir, "commondir"), CommonDirFile));
    if (!file)
        return gitDir;
    std::string_view dir = *file;
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r'))
        dir.remove_suffix(1);
    // An empty file counts as a missing one: the git directory is its own common directory. A
    // relative path is taken from the git directory, so "../.." in /r/.git/worktrees/w leads to
    // /r/.git.
    if (dir.empty())
        return gitDir;
    return dir.front() == '/' ? std::string(dir) : join_path(gitDir, dir);
}

} // namespace

Result<ObjectDb> ObjectDb::open(const std::string& gitDir, bool loadCommitGraph)
{
    ObjectDb db;
    db.gitDir_ = gitDir;
    BT_TRY_ASSIGN(const std::string commonDir, common_dir_of(gitDir));
    const std::string objects = join_path(commonDir, "objects");
    struct stat st;
    if (::stat(objects.c_str(), &st) != 0)
        return Error("open '" + objects + "'. Path does not exist");
    BT_TRY(check_object_format(commonDir));
    std::set<std::string> visited;
    BT_TRY(db.read_alternates(objects, 0, visited));
    // Lookups take the first pack that holds an id, so this order decides which copy of a
    // duplicated object is read. It spans the packs of all stores found, and the nanoseconds break
    // ties within one second; packs with equal times keep the order in which they were found.
    std::stable_sort(db.packs_.begin(), db.packs_.end(), [](const PackFile& a, const PackFile& b) {
        const timespec ta = a.idx_modified(), tb = b.idx_modified();
        return ta.tv_sec != tb.tv_sec ? ta.tv_sec > tb.tv_sec : ta.tv_nsec > tb.tv_nsec;
    });
    if (loadCommitGraph) {
        auto graph = load_commit_graph(db.objectDirs_);
        if (!graph.ok())
            return std::move(graph).error().context("open commit-graph at '" + objects + "'");
        db.commitGraph_ = std::move(*graph);
    }
    BT_TRY(read_shallow(commonDir, db.shallow_));
    return db;
}

// Adds a store's directory and packs, then recurses depth first into the alternates it names, so a
// store comes before its own alternates in objectDirs_. The visited set is shared by the whole
// walk. When realpath fails, the path as given stands in for the real one.
Status ObjectDb::read_alternates(const std::string& objectsDir, int depth, std::set<std::string>& visited)
{
    // Each store once, by its real path, as git does: stores that share alternates would
    // otherwise be opened once per path to them, and a store naming itself would recurse.
    char* real = ::realpath(objectsDir.c_str(), nullptr);
    const bool first = visited.insert(real ? std::string(real) : objectsDir).second;
    std::free(real);
    if (!first)
        return success();
    // The repository's own store has depth 0, so alternates down to depth 5 are accepted and a new
    // store at depth 6 fails the open. A store seen before has already returned above, whatever
    // its depth.
    if (depth > MaxAlternatesDepth)
        return Error("Too deep alternates depth '" + objectsDir + "'");
    objectDirs_.push_back(objectsDir);
    const std::string packDir = join_path(objectsDir, "pack");
    DIR* dir = opendir(packDir.c_str());
    if (!dir) {
        if (errno == ENOENT)
            return success();
        return Error(system_error(errno)).context("read directory '" + packDir + "'");
    }
    // Names are gathered first and packs opened after closedir, so that an early return on a bad
    // pack cannot leave the directory open.
    std::vector<std::string> bases;
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() > 4 && name.substr(name.size() - 4) == ".idx" && is_utf8(name))
            bases.emplace_back(name.substr(0, name.size() - 4));
        // readdir returns null both at the end and on failure, and errno alone tells them apart.
        // It is cleared before each call because the work in the loop body may have set it.
        errno = 0;
    }
    // Saved before closedir, which may change errno itself.
    const int listError = errno;
    closedir(dir);
    if (listError)
        return Error(system_error(listError)).context("read directory '" + packDir + "'");
    for (const std::string& base : bases) {
        BT_TRY_ASSIGN(std::optional<PackFile> pack, PackFile::open(objectsDir, base));
        // None comes back for an index whose .pack file is missing; such an index is passed over.
        if (pack)
            packs_.push_back(std::move(*pack));
    }
    BT_TRY_ASSIGN(auto alternates, read_alternates_file(objectsDir));
    for (const std::string& alternate : alternates.value_or(std::vector<std::string>()))
        BT_TRY(read_alternates(alternate, depth + 1, visited));
    return success();
}

// The first store that holds the id answers. An error ends the search at once: a damaged copy in
// one pack is reported even if another pack or a loose file holds the same object.
Result<std::optional<Object>> ObjectDb::read_object(const Oid& id, Inflater& inflater) const
{
    for (const PackFile& pack : packs_) {
        BT_TRY_ASSIGN(std::optional<Object> object, pack.find(id, inflater));
        if (object)
            return object;
    }
    for (const std::string& dir : objectDirs_) {
        BT_TRY_ASSIGN(std::optional<Object> object, read_loose_object(dir, id, inflater));
        if (object)
            return object;
    }
    return std::optional<Object>();
}

Result<std::optional<std::string>> ObjectDb::read_commit(const Oid& id, Inflater& inflater) const
{
    auto object = read_object(id, inflater);
    if (!object.ok())
        return std::move(object).error().context("read object " + format_oid_hex(id));
    if (!*object)
        return std::optional<std::string>();
    if ((*object)->kind != ObjectKind::Commit)
        return Error::not_commit_object();
    // Moving the data out avoids copying the text; the object is dropped here anyway.
    return std::optional<std::string>(std::move((*object)->data));
}

// Looks the id up in the packs by index and inflates a packed commit just far enough. An id that
// no pack lists goes to read_commit, which returns the whole text, so callers must accept both a
// head and a full commit.
Result<std::optional<std::string>> ObjectDb::read_commit_head(const Oid& id, Inflater& inflater) const
{
    for (const PackFile& pack : packs_) {
        const auto position = pack.position_of(id);
        if (!position)
            continue;
        auto offset = pack.offset_at(*position);
        auto head = offset.ok() ? pack.read_commit_head_at(*offset, inflater)
                                : Result<std::optional<std::string>>(std::move(offset).error());
        if (!head.ok())
            return std::move(head).error().context("read object " + format_oid_hex(id));
        // The id is in this pack, so none from the reader means an object of another kind, not a
        // missing one.
        if (!*head)
            return Error::not_commit_object();
        return head;
    }
    return read_commit(id, inflater);
}

// The first pack that lists the id gives the answer, even when that answer is none because a
// delta's base lies outside the pack. Loose objects are not looked at.
Result<std::optional<ObjectKind>> ObjectDb::packed_kind(const Oid& id) const
{
    for (const PackFile& pack : packs_)
        if (const auto position = pack.position_of(id)) {
            BT_TRY_ASSIGN(uint64_t offset, pack.offset_at(*position));
            return pack.kind_at(offset);
        }
    return std::optional<ObjectKind>();
}

Result<CommitInfo> get_commit_info(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& weakCache,
                                   Inflater& inflater, const Oid& id)
{
    // The strong reference keeps the cache alive until the function returns, even if its owner
    // releases it meanwhile.
    const std::shared_ptr<CommitInfoCache> cache = weakCache.lock();
    if (!cache)
        return Error::canceled();
    if (auto hit = cache->find(id))
        return *hit;
    const std::string hex = format_oid_hex(id);
    CommitInfo info;
    if (db.commit_graph()) {
        auto commit = db.commit_graph()->find_commit(id);
        if (!commit.ok())
            return std::move(commit).error().context("try find commit in commit-graph " + hex);
        // The graph answers as fast as the cache would: only commits read from objects are kept.
        if (*commit) {
            info.parents = std::move((*commit)->parents);
            info.generation = (*commit)->generation;
            info.committer_time = (*commit)->committer_time;
            return info;
        }
    }
    // Reached without a commit graph, or for a commit the graph does not list, such as one newer
    // than the graph. A graph that fails to answer has already ended the call with an error.
    auto text = db.read_commit_head(id, inflater);
    if (!text.ok())
        return std::move(text).error().context("get commit " + hex);
    if (!*text)
        return Error("find commit " + hex);
    auto parsed = parse_commit_time_and_parents(**text);
    if (!parsed.ok())
        return std::move(parsed).error().context("parse commit time and parents for " + hex);
    info.parents = std::move(parsed->parents);
    // The parser hands over a signed number in two's complement, so the cast brings a time before
    // 1970 back as negative. The generation keeps its default, since a commit object does not
    // record one.
    info.committer_time = int64_t(parsed->committer_time);
    cache->insert(id, info);
    return info;
}

// Asks the same sources in the same order as get_commit_info, but a missing id or an object of
// another kind gives 0 instead of an error. Other read failures and an unparsable commit still
// fail.
Result<int64_t> get_committer_time(const ObjectDb& db, const std::weak_ptr<CommitInfoCache>& weakCache,
                                   Inflater& inflater, const Oid& id)
{
    const std::shared_ptr<CommitInfoCache> cache = weakCache.lock();
    if (!cache)
        return Error::canceled();
    if (auto hit = cache->find(id))
        return hit->committer_time;
    if (db.commit_graph()) {
        BT_TRY_ASSIGN(std::optional<GraphCommit> commit, db.commit_graph()->find_commit(id));
        if (commit)
            return commit->committer_time;
    }
    auto text = db.read_commit_head(id, inflater);
    // This must come before the general error check, which would pass the wrong kind on as a
    // failure. The 0 is not cached.
    if (!text.ok() && text.error().root_kind() == Error::Kind::NotCommitObject)
        return int64_t(0);
    if (!text.ok())
        return std::move(text).error();
    if (!*text)
        return int64_t(0);
    auto parsed = parse_commit_time_and_parents(**text);
    if (!parsed.ok())
        return std::move(parsed).error().context("parse commit time and parents for " + format_oid_hex(id));
    CommitInfo info;
    info.parents = std::move(parsed->parents);
    info.committer_time = int64_t(parsed->committer_time);
    // The parents are stored along with the time, so a later get_commit_info for this id is
    // answered from the cache.
    cache->insert(id, info);
    return info.committer_time;
}

} // namespace bt
