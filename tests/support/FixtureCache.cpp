/*
 * Files run results and whole repositories in one folder under hash keys, so that one test can
 * take up what another made. Callers chain keys through nextKey, so a key stands for a sequence of
 * steps, not a single one. Writers fill a partly named sibling and rename it; readers look only at
 * final names and report a missing entry, which leaves the work to the caller.
 */
#include "support/FixtureCache.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace krel::test::fixtures {

namespace fs = std::filesystem;

namespace {

const fs::path& folder()
{
    static const fs::path path = [] {
        if (const char* shared = std::getenv("KREL_TEST_FIXTURES"); shared && *shared)
            return fs::path(shared);
        // Static, so that the private folder outlives this lambda and its path stays valid.
        static TempDir own;
        return fs::path(own.path());
    }();
    return path;
}

// Test programs run side by side: an entry appears whole, under its final name, or not at all.
fs::path partName(const fs::path& final)
{
    static std::atomic<int> counter{0};
    return final.string() + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

} // namespace

std::string nextKey(std::string_view key, std::string_view step)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    // The zero byte keeps the border between key and step: "ab" with "c" and "a" with "bc" feed
    // different bytes to the hash.
    for (std::string_view part : {key, std::string_view("\0", 1), step})
        for (const unsigned char c : part)
            hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::optional<RunResult> result(const std::string& key)
{
    std::ifstream in(folder() / (key + ".result"), std::ios::binary);
    RunResult r;
    size_t outSize = 0;
    // Exactly one newline is taken after the size, so blanks at the start of the output survive.
    if (!(in >> r.exitCode >> outSize) || in.get() != '\n')
        return std::nullopt;
    const std::string rest {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Whatever follows outSize bytes is the error text: after the header "0 3", the bytes
    // "ok\nbad" split into "ok\n" and "bad".
    if (rest.size() < outSize)
        return std::nullopt;
    r.out = rest.substr(0, outSize);
    r.err = rest.substr(outSize);
    return r;
}

void keepResult(const std::string& key, const RunResult& result)
{
    const fs::path final = folder() / (key + ".result"), part = partName(final);
    std::ofstream(part, std::ios::binary) << result.exitCode << ' ' << result.out.size() << '\n'
                                          << result.out << result.err;
    std::error_code ec;
    fs::rename(part, final, ec);
}

bool copyRepository(const std::string& key, const std::string& into)
{
    const fs::path kept = folder() / (key + ".repo");
    std::error_code ec;
    if (!fs::is_directory(kept, ec))
        return false;
    fs::copy(kept, into, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // Returning false here would let the caller replay its steps onto a half-made copy.
    if (ec)
        throw std::runtime_error("copy of a kept test repository failed: " + ec.message());
    // The copies have new inodes and times: refresh the index, or plumbing would see every file changed.
    if (fs::exists(fs::path(into) / ".git/index"))
        runProgram({"git", "update-index", "-q", "--unmerged", "--refresh"}, into);
    return true;
}

void keepRepository(const std::string& key, const std::string& from)
{
    const fs::path final = folder() / (key + ".repo");
    std::error_code ec;
    if (fs::exists(final, ec))
        return;
    const fs::path part = partName(final);
    fs::copy(from, part, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
        fs::rename(part, final, ec); // fails when another program kept it first
    // Reached with an error from either the copy or the rename.
    if (ec)
        fs::remove_all(part, ec);
}

} // namespace krel::test::fixtures
