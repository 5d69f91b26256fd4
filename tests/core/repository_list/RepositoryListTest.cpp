/*
 * Checks the C functions that save and load the repository list as TOML, by comparing loaded
 * values, file bytes, statuses and error texts in temporary directories. Data goes out through
 * save, which turns vectors into pointer and count pairs, and comes back through load, which
 * copies the result into owned strings before freeing it. Error text is not part of a returned
 * status: it is fetched by a separate call made after the failing one.
 */
#include "bt.h"
#include "core/LastError.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using krel::test::lastError;
using krel::test::writeFile;

namespace {

// The defaulted comparison lets a test check whole vectors of entries with one EXPECT_EQ. An entry
// without an alias differs from one whose alias is an empty string.
struct Entry {
    std::string path;
    std::optional<std::string> alias;
    uint32_t opened = 0;
    bool operator==(const Entry&) const = default;
};

// After a failed load just status and error are filled in. The scan depth then stays at -1, which
// no loaded file can give, since the accepted values run from 0 to 255.
struct Loaded {
    BtResult status{};
    std::string error;
    std::vector<std::string> sourceDirs;
    int scanDepth = -1;
    std::vector<std::string> ignore;
    std::vector<Entry> repositories;
};

// Binary mode keeps line ends as they are, so layouts can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Loaded load(const std::string& path)
{
    Loaded out;
    BtRepositoryManager m{};
    out.status = bt_load_repository_manager(path.c_str(), &m);
    if (out.status.rawValue != BT_OK) {
        out.error = lastError();
        return out;
    }
    // Each C string is copied into a std::string here, because the manager's arrays are released
    // before the function returns.
    out.sourceDirs.assign(m.source_dirs, m.source_dirs + m.source_dirs_count);
    out.scanDepth = m.scan_depth;
    out.ignore.assign(m.ignore, m.ignore + m.ignore_count);
    for (uint64_t i = 0; i < m.repositories_count; ++i) {
        const BtRepositoryEntry& e = m.repositories[i];
        // A null alias means the entry has none. It must be tested first, since building a
        // std::string from a null pointer is undefined.
        out.repositories.push_back({e.path, e.alias ? std::optional<std::string>(e.alias) : std::nullopt, e.opened});
    }
    bt_free_repository_manager(&m);
    return out;
}

// The directory lives until the load is over, and the result owns its strings, so it can be used
// after the return.
Loaded loadText(std::string_view text)
{
    krel::test::TempDir dir;
    writeFile(dir.file("repositories.toml"), text);
    return load(dir.file("repositories.toml"));
}

// The pointers borrow from the given strings, so those must outlive the result and stay unchanged.
// An empty list gives a count of 0.
std::vector<const char*> pointers(const std::vector<std::string>& texts)
{
    std::vector<const char*> out;
    for (const auto& t : texts)
        out.push_back(t.c_str());
    return out;
}

// The counts of paths, aliases and opened are passed separately, so a test can make them differ.
// An entry without an alias is passed as an empty string.
BtResult save(const std::string& path, const std::vector<std::string>& sourceDirs, uint8_t depth,
              const std::vector<std::string>& ignore, const std::vector<std::string>& paths,
              const std::vector<std::string>& aliases, const std::vector<uint32_t>& opened)
{
    // These arrays are named locals because the call below reads through their data pointers.
    const auto s = pointers(sourceDirs), i = pointers(ignore), p = pointers(paths), a = pointers(aliases);
    return bt_save_repository_manager(path.c_str(), s.data(), s.size(), depth, i.data(), i.size(), p.data(), p.size(),
                                      a.data(), a.size(), opened.data(), opened.size());
}

} // namespace

TEST(RepositoryList, RoundTripsAwkwardTextAndWritesTheDocumentedLayout)
{
    krel::test::TempDir dir;
    const std::string file = dir.file("repositories.toml");
    // The paths cover what a TOML string must escape or carry unchanged: a quote and a backslash,
    // multi-byte UTF-8, and a tab, a line feed and the control byte 1.
    const std::vector<std::string> paths = {"/home/u/plain", "/home/u/q\"uote\\back", "/home/u/caf\xC3\xA9 \xE6\x97\xA5",
                                            "/home/u/tab\there\nnewline\x01"};
    ASSERT_EQ(save(file, {"/src", "/home/u/\"dev\""}, 3, {"/src/node_modules"}, paths, {"", "Q\\", "", "x"},
                   {0, 42, UINT32_MAX, 0})
                  .rawValue,
              BT_OK)
        << lastError();

    const Loaded loaded = load(file);
    ASSERT_EQ(loaded.status.rawValue, BT_OK) << loaded.error;
    EXPECT_EQ(loaded.sourceDirs, (std::vector<std::string>{"/src", "/home/u/\"dev\""}));
    EXPECT_EQ(loaded.scanDepth, 3);
    EXPECT_EQ(loaded.ignore, std::vector<std::string>{"/src/node_modules"});
    // The empty aliases passed to save come back as absent, not as empty strings, while 0 and
    // UINT32_MAX survive unchanged.
    const std::vector<Entry> expected = {
        {paths[0], std::nullopt, 0}, {paths[1], "Q\\", 42}, {paths[2], std::nullopt, UINT32_MAX}, {paths[3], "x", 0}};
    EXPECT_EQ(loaded.repositories, expected);

    // Saving over the longer file must leave nothing of it behind. The first entry has an empty
    // alias and opened 0, so both keys are left out, while scan_depth is written even at 5, the
    // value a missing key would give.
    ASSERT_EQ(save(file, {"/a"}, 5, {}, {"/r1", "/r2"}, {"", "two"}, {0, 7}).rawValue, BT_OK);
    EXPECT_EQ(readFile(file), "source_dirs = [\"/a\"]\nscan_depth = 5\nignore = []\n"
                              "\n[[repository]]\npath = \"/r1\"\n"
                              "\n[[repository]]\npath = \"/r2\"\nalias = \"two\"\nopened = 7\n");

    // Without entries an explicit empty array is written. The loader insists on the repository
    // key, so a file lacking it could not be read back.
    ASSERT_EQ(save(file, {}, 0, {}, {}, {}, {}).rawValue, BT_OK);
    EXPECT_EQ(readFile(file), "source_dirs = []\nscan_depth = 0\nignore = []\nrepository = []\n");
    const Loaded empty = load(file);
    ASSERT_EQ(empty.status.rawValue, BT_OK) << empty.error;
    EXPECT_TRUE(empty.repositories.empty());
}

TEST(RepositoryList, Reading)
{
    // This base leaves out scan_depth, which is optional, and repository, which is not, so each
    // case can add its own.
    const std::string base = "source_dirs = []\nignore = []\n";
    struct Case {
        std::string text;
        std::string error; // empty: loads
    };
    // Numbers are tried at their limits: 255 fits u8 and 256 does not, and 4294967296 is one more
    // than u32 can hold. Unknown keys are ignored, but a repeated key is a parse error. The
    // escaped NUL is valid TOML and still refused, as a C string would end there.
    const std::vector<Case> cases = {
        {base + "repository = []\n", ""},
        {base + "scan_depth = 0\nrepository = []\n", ""},
        {base + "scan_depth = 255\nrepository = []\n", ""},
        {base + "scan_depth = 256\nrepository = []\n", "invalid value: integer `256`, expected u8"},
        {base + "scan_depth = -1\nrepository = []\n", "invalid value: integer `-1`, expected u8"},
        {base + "scan_depth = \"5\"\nrepository = []\n", "invalid type: string, expected u8"},
        {"source_dirs = []\nrepository = []\n", "missing field `ignore`"},
        {base, "missing field `repository`"},
        {"source_dirs = [1]\nignore = []\nrepository = []\n", "invalid type: integer `1`, expected a string"},
        {base + "[[repository]]\nalias = \"x\"\n", "missing field `path`"},
        {base + "[[repository]]\npath = \"/r\"\nopened = 4294967296\n",
         "invalid value: integer `4294967296`, expected u32"},
        {base + "repository = [{ path = '/lit', opened = 0 }]\nextra = { any = [1, 2] }\n", ""},
        {base + "[[repository]]\npath = \"/r\"\nunknown = true\n", ""},
        {base + "repository = []\nignore = []\n", "TOML parse error"},
        {"source_dirs = [\"\xff\"]\n", "invalid utf-8"},
        {"source_dirs = [\"a\\u0000b\"]\nignore = []\nrepository = []\n", "NUL character"},
    };
    for (const auto& c : cases) {
        krel::test::TempDir dir;
        const std::string file = dir.file("repositories.toml");
        writeFile(file, c.text);
        const Loaded loaded = load(file);
        if (c.error.empty()) {
            EXPECT_EQ(loaded.status.rawValue, BT_OK) << c.text << loaded.error;
            continue;
        }
        EXPECT_EQ(loaded.status.rawValue, BT_FAILED) << c.text;
        // The message must start with the file's path. The case's own text may then stand anywhere
        // after it, so details added by the parser do not matter.
        const std::string prefix = "read '" + file + "': ";
        EXPECT_EQ(loaded.error.substr(0, prefix.size()), prefix) << loaded.error;
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << c.text << "\n got: " << loaded.error;
    }

    const Loaded defaults = loadText(base + "[[repository]]\npath = \"/r\"\nopened = 0\n");
    ASSERT_EQ(defaults.status.rawValue, BT_OK) << defaults.error;
    EXPECT_EQ(defaults.scanDepth, 5);
    EXPECT_EQ(defaults.repositories, (std::vector<Entry>{{"/r", std::nullopt, 0}}));

    // A missing file has a status of its own, apart from BT_FAILED. The load helper has already
    // asked for the message once when the check below expects a length of 0.
    krel::test::TempDir dir;
    EXPECT_EQ(load(dir.file("missing.toml")).status.rawValue, BT_NOT_FOUND);
    uint8_t buffer[8];
    EXPECT_EQ(bt_get_last_error(buffer, sizeof buffer), 0);
}

TEST(RepositoryList, SavingIsAtomicAndRefusesMismatchedArrays)
{
    krel::test::TempDir dir;
    const std::string file = dir.file("repositories.toml");
    // The old content and the unusual mode are set up so that later checks can tell an untouched
    // file from a rewritten one.
    writeFile(file, "keep me");
    ::chmod(file.c_str(), 0640);

    // Three paths and three aliases meet two opened values. The call must fail before it touches
    // the file, which still holds its old text.
    EXPECT_EQ(save(file, {}, 5, {}, {"/a", "/b", "/c"}, {"", "", ""}, {0, 0}).rawValue, BT_FAILED);
    EXPECT_EQ(lastError(), "Repository arrays must have the same length: paths=3, aliases=3, opened=2");
    EXPECT_EQ(readFile(file), "keep me");

    ASSERT_EQ(save(file, {}, 5, {}, {"/a"}, {""}, {0}).rawValue, BT_OK) << lastError();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The replacement takes over the mode of the old file. A newly created file under the common
    // umask 022 would show 0644 instead. The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // This count has to come before the link is created, which adds a second entry to the
    // directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left


    // A linked list file stays a link; the file it points to is replaced.
    const std::string link = dir.file("link.toml");
    std::filesystem::create_symlink(file, link);
    ASSERT_EQ(save(link, {"/via-link"}, 5, {}, {}, {}, {}).rawValue, BT_OK) << lastError();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Reading through the target's own path proves the new content went there and not into a file
    // put in place of the link.
    EXPECT_EQ(load(file).sourceDirs, std::vector<std::string>{"/via-link"});

    // The parent directory does not exist, so the save fails. Searching backwards from position 0
    // tests whether the message starts with the given text.
    const std::string nowhere = dir.file("missing/repositories.toml");
    EXPECT_EQ(save(nowhere, {}, 5, {}, {}, {}, {}).rawValue, BT_FAILED);
    EXPECT_EQ(lastError().rfind("save repository manager to '" + nowhere + "': ", 0), 0u);
}
