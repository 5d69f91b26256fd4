/*
 * Builds one sorted list of references from the loose files under "refs" and the packed-refs file,
 * then hashes it. Both readers yield Listed entries, whose peeled flag says whether a tag still
 * has to be followed. read_references() sorts the two lists, merges them, drops tags if asked and
 * only then gives the entries still open to the caller's peel function. That order matters: the
 * merge needs sorted input, and an entry dropped earlier is not passed to peel.
 */
#include "refs_db/references.h"

#include "utils/sip_hash.h"
#include "utils/text.h"
#include "utils/whole_file.h"
#include "utils/work_pool.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bt {

namespace {

// An annotated tag keeps its own id beside the commit it names.
void take_peeled(Reference& ref, const Oid& target)
{
    // An id that peels to itself is no annotated tag, so tagOid stays zero. Otherwise the old id
    // must be saved before the next line overwrites it.
    if (target != ref.oid)
        ref.tagOid = ref.oid;
    ref.oid = target;
}

// A reference as a file lists it, before a tag is followed to its target.
struct Listed {
    Reference ref;
    bool peeled = false; // `ref.oid` is known not to name a tag object
};

bool is_tag_name(std::string_view name) { return name.starts_with("refs/tags/"); }

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool has_prefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A regular file met under "refs": the directory it lies in and its name there.
struct LooseFile {
    // An index into the list of open directories, which stays valid while that list grows.
    size_t dir;
    std::string path;
    // For "/r/.git/refs/heads/main" this is 19, the offset of "main", which is what gets opened
    // relative to the directory.
    size_t nameStart;
};

// One loose reference file; nothing for files that are not references.
Result<std::optional<Listed>> read_loose_file(const std::string& gitDir, int dirFd, const LooseFile& file)
{
    const std::string& path = file.path;
    const std::string_view fileName = std::string_view(path).substr(file.nameStart);
    if (!fileName.empty() && is_utf8(fileName)) {
        // Git writes a ".lock" file beside a reference while updating it, so such a file is not a
        // reference itself.
        if (fileName.front() == '.' || (fileName.size() >= 5 && fileName.ends_with(".lock")))
            return std::optional<Listed>();
    }
    // A file that cannot be read, for instance because it was deleted after the listing, is left
    // out and does not fail the whole reading.
    auto bytes = read_listed_file_at(dirFd, path.c_str() + file.nameStart, LooseRefFile);
    if (!bytes.ok() || !is_utf8(*bytes))
        return std::optional<Listed>();
    const std::string_view content = trim_trailing_unicode_whitespace(*bytes);
    if (content.size() >= 5 && has_prefix(content, "ref: "))
        return std::optional<Listed>();
    // Content that is neither symbolic nor an id is an error, unlike the skipped cases above, and
    // the message names the file.
    auto oid = parse_oid(content);
    if (!oid.ok())
        return Error(std::move(oid).error()).context("parse oid in '" + path + "'");
    if (!is_utf8(path))
        return std::optional<Listed>();
    // The path begins with gitDir and a slash: with "/r/.git" the first 8 characters go and
    // "refs/heads/main" remains.
    std::string name = path.substr(gitDir.size() + 1);
    std::replace(name.begin(), name.end(), '\\', '/');
    // Only names under "refs/tags/" are followed later; the id of any other reference is taken as
    // final.
    const bool peeled = !is_tag_name(name);
    return std::optional<Listed>(Listed{Reference{std::move(name), *oid, {}}, peeled});
}

// Lists the tree under "refs" first, keeping its directories open, then reads the files on the
// work pool: a repository may hold tens of thousands of loose references.
Result<std::vector<Listed>> read_loose_refs(const std::string& gitDir)
{
    const std::string root = gitDir + "/refs";
    DirHandle top(opendir(root.c_str()));
    if (!top)
        return Error(system_error(errno)).context("read files in '" + gitDir + "/refs'");
    std::vector<std::pair<DirHandle, std::string>> dirs;
    dirs.emplace_back(std::move(top), root);
    // A stack of indexes into dirs. A directory stays on it until readdir() has no more entries,
    // so after a subdirectory is done the walk resumes in its parent where it left off.
    std::vector<size_t> pending{0};
    std::vector<LooseFile> files;
    while (!pending.empty()) {
        const size_t at = pending.back();
        DIR* dir = dirs[at].first.get();
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) {
            pending.pop_back();
            continue;
        }
        const std::string_view fileName = entry->d_name;
        // Following these two entries would walk the same directories without end.
        if (fileName == "." || fileName == "..")
            continue;
        const int dirFd = ::dirfd(dir);
        // The entry's type spares a stat per reference; some file systems do not give it.
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            // DT_LNK stands here for everything that is neither a directory nor a regular file;
            // the branches below skip it.
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        }
        std::string path = dirs[at].second + "/" + std::string(fileName);
        if (type == DT_DIR) {
            // Opening relative to the parent without following links keeps the walk inside the
            // tree, even if the entry was replaced by a symbolic link after it was listed.
            const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            DIR* sub = ::fdopendir(fd);
            // fdopendir() takes over the descriptor only when it succeeds, so on failure it is
            // closed here.
            if (!sub) {
                ::close(fd);
                continue;
            }
            // The handle stays in dirs after its listing ends, because the files found in it are
            // opened through its descriptor later.
            dirs.emplace_back(DirHandle(sub), std::move(path));
            pending.push_back(dirs.size() - 1);
        } else if (type == DT_REG) {
            const size_t nameStart = dirs[at].second.size() + 1;
            files.push_back(LooseFile{at, std::move(path), nameStart});
        }
    }
    // The workers share files and dirs and only read them, so they need no lock; neither list may
    // change while they run.
    BT_TRY_ASSIGN(auto read, ordered_parallel_map<std::optional<Listed>>(files.size(), [&](size_t, size_t i) {
                      const LooseFile& file = files[i];
                      return read_loose_file(gitDir, ::dirfd(dirs[file.dir].first.get()), file);
                  }));
    std::vector<Listed> out;
    out.reserve(read.size());
    for (auto& ref : read)
        if (ref)
            out.push_back(std::move(*ref));
    return out;
}

// The hexadecimal id of the first 40 bytes, or nothing when a digit is malformed.
std::optional<Oid> packed_id(std::string_view line)
{
    auto oid = parse_oid(line.substr(0, 40));
    if (!oid.ok())
        return std::nullopt;
    return *oid;
}

Result<std::vector<Listed>> read_packed_refs(const std::string& gitDir)
{
    std::vector<Listed> out;
    const std::string path = gitDir + "/packed-refs";
    auto bytes = read_file_if_exists(path, PackedRefsFile);
    if (!bytes.ok())
        return std::move(bytes).error().context("read packed-refs file at '" + path + "'");
    // Without a packed-refs file the list is empty, which is no error: the references may all be
    // loose.
    if (!*bytes)
        return out;
    out.reserve(512);
    const std::string_view text = **bytes;
    // Without "fully-peeled" (or "peeled", which covers the tags) a tag's missing peel line says
    // nothing: git peels such tags itself, and so do we.
    bool tagsPeeled = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a newline ends at the end of the text; pos then lies past the end
        // and the loop stops.
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.empty())
            continue;
        if (line.front() == '#') {
            constexpr std::string_view header = "# pack-refs with: ";
            if (has_prefix(line, header)) {
                const std::string_view traits = line.substr(header.size());
                if (auto err = validate_utf8(traits))
                    return Error(err->message()).context("validate header");
                // The added spaces make "peeled" match as a whole word, also as the first or last
                // trait, so that "fully-peeled" is not taken for it and needs its own search.
                tagsPeeled = (" " + std::string(traits) + " ").find(" peeled ") != std::string::npos ||
                             traits.find("fully-peeled") != std::string_view::npos;
            }
            continue;
        }
        if (line.back() == '\r')
            line.remove_suffix(1);
        // Both kinds of line left need 41 bytes: '^' and 40 digits, or 40 digits and a space
        // before the name. This check also keeps line[40] below within range.
        if (line.size() < 41)
            continue;
        // A peel line belongs to the entry before it. If that entry is a tag with id A and this
        // line holds C, the entry ends with oid C and tagOid A, and peel is not asked about it.
        if (line.front() == '^') {
            auto peeled = packed_id(line.substr(1));
            if (peeled && !out.empty()) {
                take_peeled(out.back().ref, *peeled);
                out.back().peeled = true;
            }
            continue;
        }
        auto oid = packed_id(line);
        if (!oid || line[40] != ' ')
            continue;
        std::string name = decode_text(line.substr(41));
        const bool peeled = !is_tag_name(name);
        out.push_back(Listed{Reference{std::move(name), *oid, {}}, peeled});
    }
    // With such a header, a tag without a peel line is known to name its target directly. This
    // waits until the loop is over so that it covers the whole list.
    if (tagsPeeled)
        for (Listed& listed : out)
            listed.peeled = true;
    return out;
}

// Follows the tags not peeled yet; the first failure in name order is the reading's.
Result<std::vector<Reference>> peel_tags(std::vector<Listed> listed, const PeelTags& peel)
{
    // unpeeled[k] is the position in listed of ids[k]. With open tags at 1 and 3 it holds {1, 3},
    // so targets[1] belongs to listed[3].
    std::vector<size_t> unpeeled;
    std::vector<Oid> ids;
    for (size_t i = 0; i < listed.size(); ++i)
        if (!listed[i].peeled) {
            unpeeled.push_back(i);
            ids.push_back(listed[i].ref.oid);
        }
    // All ids go out in one call, and the answer must hold one result for each, in the same order,
    // since the loop below indexes it by k.
    std::vector<Result<Oid>> targets = peel(ids);
    for (size_t k = 0; k < unpeeled.size(); ++k) {
        Reference& ref = listed[unpeeled[k]].ref;
        if (!targets[k].ok())
            return std::move(targets[k]).error().context("find tag target for '" + ref.name + "'");
        take_peeled(ref, *targets[k]);
    }
    std::vector<Reference> out;
    out.reserve(listed.size());
    for (Listed& item : listed)
        out.push_back(std::move(item.ref));
    return out;
}

// Compares names bytewise; entries of equal name keep the order in which they were read.
void sort_by_name(std::vector<Listed>& refs)
{
    std::stable_sort(refs.begin(), refs.end(), [](const Listed& a, const Listed& b) { return a.ref.name < b.ref.name; });
}

// A packed entry that a loose file shadows is dropped unread, as git drops it.
std::vector<Listed> merge_loose_first(std::vector<Listed> loose, std::vector<Listed> packed)
{
    std::vector<Listed> out;
    out.reserve(loose.size() + packed.size());
    // Both lists must be sorted by name. Loose {a, c} and packed {b, c} give a, b and the loose c:
    // on equal names both indexes advance, which drops the packed entry.
    size_t i = 0, j = 0;
    while (i < loose.size() || j < packed.size()) {
        if (j == packed.size() || (i < loose.size() && loose[i].ref.name < packed[j].ref.name)) {
            out.push_back(std::move(loose[i++]));
        } else if (i == loose.size() || packed[j].ref.name < loose[i].ref.name) {
            out.push_back(std::move(packed[j++]));
        } else {
            out.push_back(std::move(loose[i++]));
            ++j;
        }
    }
    return out;
}

uint64_t fingerprint(const std::vector<Reference>& refs)
{
    // Covers the count, the names and the final ids in list order, so the list must be sorted
    // first for equal sets to give equal hashes.
    SipHasher13 hasher;
    hasher.write_u64(refs.size());
    for (const auto& ref : refs) {
        hasher.write(ref.name);
        // The byte 0xFF occurs in no UTF-8 text, so it marks where the name ends and the id
        // begins.
        hasher.write(std::string_view("\xFF", 1));
        hasher.write(std::string_view(reinterpret_cast<const char*>(ref.oid.data()), ref.oid.size()));
    }
    return hasher.finish();
}

} // namespace

Result<References> read_references(const std::string& gitDir, bool excludeTags, const PeelTags& peel)
{
    const std::string context = "read references from '" + gitDir + "'";
    auto loose = read_loose_refs(gitDir);
    if (!loose.ok())
        return std::move(loose).error().context("read loose refs").context(context);
    // Read after the loose files on purpose: a reference that git packs in between is then found
    // in at least one of the two. In the other order it could be missed in both.
    auto packed = read_packed_refs(gitDir);
    if (!packed.ok())
        return std::move(packed).error().context("read packed refs").context(context);
    sort_by_name(*loose);
    sort_by_name(*packed);
    std::vector<Listed> listed = merge_loose_first(std::move(*loose), std::move(*packed));
    // Done before peeling, so that a caller who wants no tags does not pay for following them.
    if (excludeTags)
        std::erase_if(listed, [](const Listed& l) { return has_prefix(l.ref.name, "refs/tags"); });
    auto peeled = peel_tags(std::move(listed), peel);
    if (!peeled.ok())
        return std::move(peeled).error().context(context);
    References result;
    result.items = std::move(*peeled);
    result.hash = fingerprint(result.items);
    return result;
}

} // namespace bt
