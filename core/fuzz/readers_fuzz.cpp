// Seeded mutation fuzzing of the C interface's repository readers, and of the walk's read in
// pack order, which only packs far larger than the corpus's would take.
//
//   krel_fuzz_readers <corpus-dir> <seconds> [seed]
//
// Every folder of <corpus-dir> is a bare repository. Each round damages one file of one
// repository (flipped, inserted, removed or repeated bytes, a cut, a symbolic link to a device),
// runs every reader over it and restores the file. Failures are answers; a crash, a sanitizer
// report or a round longer than its alarm ends the program, and the printed seed and round
// repeat it.

#include "bt.h"
#include "object_db/object_db.h"
#include "walk/db_commit_source.h"
#include "walk/revisions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the readers
// that run next see the complete contents.
void write_bytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Applies 1 to 8 edits, each to the result of the one before. Works on its own copy, so the caller
// keeps the original bytes for the restore. An earlier cut can leave nothing, hence the empty
// checks in the cases that need an existing byte.
std::string mutate(std::string bytes, std::mt19937_64& rng)
{
    // An index from 0 to n - 1. Zero is answered separately because a remainder by zero is
    // undefined.
    auto pick = [&](size_t n) { return n == 0 ? size_t(0) : size_t(rng() % n); };
    const int edits = 1 + int(rng() % 8);
    for (int e = 0; e < edits; ++e) {
        switch (rng() % 6) {
        case 0:
            if (!bytes.empty())
                bytes[pick(bytes.size())] ^= char(1u << (rng() % 8));
            break;
        case 1:
            if (!bytes.empty())
                bytes[pick(bytes.size())] = char(rng());
            break;
        case 2:
            // The + 1 lets the insertion point be the end, which also makes this work on an empty
            // file. It inserts 1 to 16 copies of one byte.
            bytes.insert(pick(bytes.size() + 1), 1 + pick(16), char(rng()));
            break;
        case 3:
            if (!bytes.empty()) {
                const size_t at = pick(bytes.size());
                // The length is bounded by what follows `at`: at 90 of 100 bytes, min(64, 10) is
                // 10, so 1 to 10 bytes go.
                bytes.erase(at, 1 + pick(std::min<size_t>(64, bytes.size() - at)));
            }
            break;
        case 4:
            bytes.resize(pick(bytes.size() + 1));
            break;
        case 5:
            if (!bytes.empty()) { // a run copied from elsewhere: duplicated ids, records, lines
                const size_t from = pick(bytes.size());
                const std::string run = bytes.substr(from, 1 + pick(40));
                // Near the end fewer bytes are replaced than are put in, so the file can grow: a
                // run of 40 placed at 90 of 100 bytes replaces 10 and leaves 130.
                bytes.replace(pick(bytes.size()), run.size(), run);
            }
            break;
        }
    }
    return bytes;
}

// Collects the ids the readers start from, out of the already damaged repository. A failed read
// adds nothing, so the list can be empty. It can also hold duplicates, and all-zero ids from
// references that are not annotated tags.
std::vector<BtOid> tips(const char* gitDir)
{
    std::vector<BtOid> out;
    BtHead head{};
    // An out-record is written only on success, so it is read and freed only then. A HEAD with a
    // name is symbolic and carries no id of its own here.
    if (bt_get_head(gitDir, &head).rawValue == BT_OK) {
        if (!head.name)
            out.push_back(head.oid);
        bt_free_head(&head);
    }
    BtReferences refs{};
    if (bt_get_references(gitDir, false, &refs).rawValue == BT_OK) {
        for (uint64_t i = 0; i < refs.count; ++i) {
            out.push_back(refs.references[i].oid);
            out.push_back(refs.references[i].tag_oid);
        }
        bt_free_references(&refs);
    }
    return out;
}

void run_readers(const std::string& repo)
{
    const char* gitDir = repo.c_str();
    const std::vector<BtOid> ids = tips(gitDir);
    // Shared by both walks and the committer times below, so it is released only after the last of
    // them.
    BtCommitGraphCache cache = bt_commit_graph_cache_new(gitDir);
    BtRevisions revisions{};
    if (bt_get_revisions(gitDir, ids.data(), ids.size(), false, 50, 4, nullptr, 0, &cache, nullptr, &revisions)
            .rawValue == BT_OK)
        bt_free_revisions(&revisions);
    if (bt_get_revisions(gitDir, ids.data(), ids.size(), true, 1000, 1, nullptr, 0, &cache, nullptr, &revisions)
            .rawValue == BT_OK)
        bt_free_revisions(&revisions);
    if (auto db = bt::ObjectDb::open(repo, false); db.ok()) {
        auto packCache = std::make_shared<bt::CommitInfoCache>("fuzz");
        bt::DbCommitSource source(*db, packCache, bt::PackPassSettings{0, 512});
        bt::RevisionQuery query;
        for (const BtOid& id : ids) {
            bt::Oid oid;
            // Copies the id as raw bytes, which works because BtOid keeps its five words
            // big-endian, the byte order of the id itself.
            std::memcpy(oid.data(), &id, sizeof id);
            query.starts.push_back(oid);
        }
        query.pageSize = 1000;
        (void)bt::get_revisions(source, repo, query);
    }
    BtArray times{};
    if (bt_get_committer_times(gitDir, ids.data(), ids.size(), &cache, &times).rawValue == BT_OK)
        bt_free_array(&times);
    bt_commit_graph_cache_free(&cache);
    BtRevisionHeaders headers{};
    if (bt_get_revision_headers(gitDir, gitDir, ids.data(), ids.size(), &headers).rawValue == BT_OK)
        bt_free_revision_headers(&headers);
    BtStashes stashes{};
    if (bt_get_stashes(gitDir, gitDir, &stashes).rawValue == BT_OK)
        bt_free_stashes(&stashes);
    // Each tip against the first: branches, tags and whatever else the references point at.
    std::vector<BtOidPair> pairs;
    // Starts at 1 because the first id is the left side of each pair, and with fewer than two ids
    // `front` is not reached. All-zero ids are skipped: A, 0, B, T gives (A, B) and (A, T).
    for (size_t i = 1; i < ids.size() && pairs.size() < 8; ++i)
        if (ids[i].s0 | ids[i].s1 | ids[i].s2 | ids[i].s3 | ids[i].s4)
            pairs.push_back(BtOidPair{ids.front(), ids[i]});
    BtArray counts{};
    if (bt_get_behind_ahead_counts(gitDir, pairs.data(), pairs.size(), &counts).rawValue == BT_OK)
        bt_free_array(&counts);
    // Each id is tried both as a tree and as a tag, whatever its object is, so many of these calls
    // are expected to fail.
    for (const BtOid& id : ids) {
        BtTreeItems items{};
        if (bt_get_tree_items(gitDir, &id, &items).rawValue == BT_OK)
            bt_free_tree_items(&items);
        BtTag tag{};
        if (bt_get_tag(gitDir, &id, &tag).rawValue == BT_OK)
            bt_free_tag(&tag);
    }
    BtGitConfig config{};
    if (bt_parse_git_config((repo + "/config").c_str(), &config).rawValue == BT_OK)
        bt_free_git_config(&config);
    std::vector<uint8_t> lastError(1 << 20);
    // Has to run on the thread that ran the readers, since the last error is kept per thread;
    // reading it also clears it.
    bt_get_last_error(lastError.data(), lastError.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <corpus-dir> <seconds> [seed]\n", argv[0]);
        return 2;
    }
    const fs::path corpus = argv[1];
    const double seconds = std::atof(argv[2]);
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : uint64_t(std::time(nullptr));
    std::vector<std::string> repos;
    std::vector<std::vector<fs::path>> files;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        if (!entry.is_directory())
            continue;
        repos.push_back(entry.path().string());
        // Added for every repository, even one that yields no files, so that files[r] belongs to
        // repos[r].
        files.emplace_back();
        for (const auto& f : fs::recursive_directory_iterator(entry.path()))
            if (f.is_regular_file() && f.path().filename() != "description" && f.path().parent_path().filename() != "hooks")
                files.back().push_back(f.path());
    }
    if (repos.empty()) {
        std::fprintf(stderr, "no repositories in %s\n", argv[1]);
        return 2;
    }
    std::printf("seed %llu, %zu repositories\n", static_cast<unsigned long long>(seed), repos.size());
    // Pushes the seed out of the buffer now, since a crash later would lose it.
    std::fflush(stdout);
    std::mt19937_64 rng(seed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    uint64_t round = 0;
    // The time is checked only between rounds, so the last round may run past the end.
    for (; std::chrono::steady_clock::now() < end; ++round) {
        const size_t r = rng() % repos.size();
        if (files[r].empty())
            continue;
        const fs::path target = files[r][rng() % files[r].size()];
        const std::string original = read_bytes(target);
        const bool toDevice = rng() % 50 == 0;
        std::fprintf(stderr, "round %llu: %s%s\n", static_cast<unsigned long long>(round), target.c_str(),
                     toDevice ? " -> /dev/zero" : "");
        if (toDevice) {
            // A link cannot be created where a file exists. /dev/zero never reaches an end, so a
            // reader that reads until one would not return.
            fs::remove(target);
            fs::create_symlink("/dev/zero", target);
        } else {
            // Git stores objects and packs read-only, and opening them for writing would otherwise
            // fail.
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
            write_bytes(target, mutate(original, rng));
        }
        alarm(60); // a hang ends the program
        run_readers(repos[r]);
        alarm(0);
        // Removing comes first because writing through the link would reach the device and leave
        // the link in place.
        fs::remove(target);
        write_bytes(target, original);
    }
    std::printf("%llu rounds, no crash\n", static_cast<unsigned long long>(round));
    return 0;
}
