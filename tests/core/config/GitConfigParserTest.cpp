/*
 * Checks bt_parse_git_config in two ways: against git config --list on the same file, and against
 * exact records and error texts for small inputs. parseFile copies the C result into Parsed;
 * asGitList and gitList bring the parser's output and git's output into the same list of full
 * names and values. One test grows a repository's own config to a large size and then walks its
 * history, to show that other calls still work with it. Malformed files must fail with a message
 * that shows the line and a caret below the place.
 */
#include "bt.h"
#include "core/LastError.h"
#include "core/walk/HistoryRepo.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

using krel::test::lastError;
using krel::test::writeFile;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// error is filled only when status is not BT_OK, and sections only when it is.
struct Parsed {
    BtResult status{};
    std::string error;
    // (name, subsection) per section with its variables.
    std::vector<std::pair<std::pair<std::string, std::string>, Entries>> sections;
};

Parsed parseFile(const std::string& path)
{
    Parsed parsed;
    BtGitConfig config{};
    parsed.status = bt_parse_git_config(path.c_str(), &config);
    if (parsed.status.rawValue != BT_OK) {
        parsed.error = lastError();
        return parsed;
    }
    // Sections keep their order in the file, and a repeated header gives a further section instead
    // of joining the earlier one.
    for (uint64_t i = 0; i < config.count; ++i) {
        const BtGitConfigSection& s = config.sections[i];
        Entries vars;
        for (uint64_t j = 0; j < s.count; ++j)
            vars.emplace_back(s.variables[j].name, s.variables[j].value);
        parsed.sections.push_back({{s.name, s.subsection}, vars});
    }
    bt_free_git_config(&config);
    return parsed;
}

// Parsed holds its own copies of the strings, so the result does not depend on the directory once
// this returns.
Parsed parseText(std::string_view text)
{
    krel::test::TempDir dir;
    writeFile(dir.file("config"), text);
    return parseFile(dir.file("config"));
}

// The parse as `git config --list` shows it; names come folded as git folds them.
Entries asGitList(const Parsed& parsed)
{
    Entries out;
    for (const auto& [header, vars] : parsed.sections) {
        // Section "remote" with subsection "origin" gives "remote.origin.", and "core" alone gives
        // "core.". The old form [branch.main] has the dot in its name already, so it comes out as
        // "branch.main." without a subsection. A section with no variables adds no entry, just as
        // git prints nothing for it.
        const std::string prefix = header.first + (header.second.empty() ? "" : "." + header.second) + ".";
        for (const auto& [name, value] : vars)
            out.emplace_back(prefix + name, value);
    }
    return out;
}

Entries gitList(const std::string& path)
{
    // With --null git ends an entry with NUL and puts a newline between name and value, so values
    // that contain newlines can still be told apart.
    const auto run = krel::test::runProgram({"git", "config", "--list", "--null", "--file", path}, ".");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Entries out;
    for (size_t p = 0; p < run.out.size();) {
        const size_t nul = run.out.find('\0', p);
        const std::string entry = run.out.substr(p, nul - p);
        // Only the first newline separates; later ones belong to the value. A variable written
        // without "=" has no newline at all and gets an empty value, which is how the parser
        // reports it too.
        const size_t nl = entry.find('\n');
        out.emplace_back(entry.substr(0, nl), nl == std::string::npos ? "" : entry.substr(nl + 1));
        p = nul + 1;
    }
    return out;
}

} // namespace

TEST(GitConfigParser, AgreesWithGitOnRealWorldFiles)
{
    krel::test::isolateGitEnvironment();
    // The texts are valid for git, so whatever git prints for them is the expected answer. Where
    // the expected records are not obvious, Records below spells out smaller cases.
    const std::vector<std::string> corpus = {
        // A repository's own file.
        "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n\tbare = false\n\tlogallrefupdates = true\n"
        "[remote \"origin\"]\n\turl = https://example.com/org/repo.git\n\tfetch = +refs/heads/*:refs/remotes/origin/*\n"
        "[branch \"main\"]\n\tremote = origin\n\tmerge = refs/heads/main\n"
        "[branch \"feature/Mixed-Case\"]\n\tremote = origin\n\tmerge = refs/heads/feature/Mixed-Case\n",
        // A user's global file with aliases, quoting, escapes, comments and continuations.
        "# Global settings\n; another comment style\n\n[user]\n\tname = Ada Lovelace   # trailing comment\n"
        "\temail = ada@example.com\n[alias]\n\tlg = log --graph --pretty=format:'%h %s' --abbrev-commit\n"
        "\tco = checkout\n\tsh = \"!f() { echo \\\"$1\\\" ; echo done; }; f\"\n"
        "\tlong = log \\\n   --oneline \\\n\t--decorate\n\ttabs = a\\tb\\nc\n\tpath = C:\\\\Users\\\\ada\n"
        "[core]\n\teditor = vim\n\tautocrlf = input\n\tpager = less -FRX\n\tbare\n\tempty =\n"
        "[color \"diff\"]\n\tmeta = yellow bold\n\tfrag = magenta bold ; comment\n"
        "[url \"git@github.com:\"]\n\tinsteadOf = https://github.com/\n"
        "[includeIf \"gitdir:~/work/\"]\n\tpath = ~/.gitconfig-work\n"
        "[section \"with \\\"quote\\\" and \\\\ backslash\"]\n\tkey = \"  spaced  value ; kept # too \"\n"
        "[core]\n\teditor = nano\n",
        // Odd but valid layout: blanks everywhere, old dotted form, CRLF line ends, a BOM.
        "\xEF\xBB\xBF  [branch.main]  \r\n  remote = up\r\n\n   [http \"https://h.example\"]\r\n"
        "sslVerify=false\r\nproxy =  \"socks5://p:1080\"  \r\nvalue-with-dash = caf\xC3\xA9\r\n",
        // Names in any case, subsections keep theirs; a variable and a comment on a header's line.
        "[Branch \"Topic\"]\n\tRemote = origin\n\tMERGE = refs/heads/Topic\n[CORE] bare = false ; why\n"
        "[issuetracker \"b\"] ; note\n  regex = \"B-(\\\\d+)\" # the key\n\t; an indented comment\n  url = \"https://b/\"$1\n",
    };
    for (const std::string& text : corpus) {
        krel::test::TempDir dir;
        writeFile(dir.file("config"), text);
        const Parsed parsed = parseFile(dir.file("config"));
        ASSERT_EQ(parsed.status.rawValue, BT_OK) << parsed.error;
        EXPECT_EQ(asGitList(parsed), gitList(dir.file("config"))) << text;
    }
}

// 800 KB of one section's variables: read as git reads it, and every reader of the repository
// (each opens the store and looks at its configuration) still answers as git does.
TEST(GitConfigParser, LargeRepositoryConfig)
{
    krel::test::TestRepo repo;
    const std::string head = repo.commit("one");
    std::string lines = "[big]\n";
    for (int i = 0; i < 200000; ++i)
        lines += "k=v\n";
    // The lines are added after the existing config, because the repository must stay usable for
    // the walk further down.
    writeFile(repo.gitDir() + "/config", krel::test::fileBytes(repo.gitDir() + "/config") + lines);
    const Parsed parsed = parseFile(repo.gitDir() + "/config");
    ASSERT_EQ(parsed.status.rawValue, BT_OK) << parsed.error;
    // Comparing inside EXPECT_TRUE reports a plain false on a mismatch instead of printing two
    // very long lists.
    EXPECT_TRUE(asGitList(parsed) == gitList(repo.gitDir() + "/config"));
    const BtOid start = krel::test::btOid(head);
    BtCommitGraphCache cache = bt_commit_graph_cache_new(repo.gitDir().c_str());
    BtRevisions walked{};
    ASSERT_EQ(bt_get_revisions(repo.gitDir().c_str(), &start, 1, false, 100, 1, nullptr, 0, &cache, nullptr, &walked)
                  .rawValue,
              BT_OK)
        << lastError();
    ASSERT_EQ(walked.offset_count, 1u);
    // The repository has a single commit, so the first line of rev-list is the whole history.
    EXPECT_EQ(krel::test::hexOf(walked.oids[0]), repo.lines({"rev-list", "--all"}).at(0));
    bt_free_revisions(&walked);
    bt_commit_graph_cache_free(&cache);
}

TEST(GitConfigParser, Records)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::pair<std::string, std::string>, Entries>> expected;
    };
    // Quotes are removed wherever they stand, so a"b"c gives abc, and they protect # and ; from
    // starting a comment. Blanks inside a value stay, those before a comment go. A backslash at a
    // line end joins the lines, but as the last byte of the file it is kept. A name ends at the
    // first character it may not contain: my_var = 1 gives "my" with an empty value, and the rest
    // of the line is dropped. A lone "[" gives no section and no error.
    const std::vector<Case> cases = {
        {"", {}},
        {"\xEF\xBB\xBF", {}},
        {"# only\n; comments\n\n", {}},
        {"[core]\nbare = true\n", {{{"core", ""}, {{"bare", "true"}}}}},
        {"[remote \"origin\"]\n", {{{"remote", "origin"}, {}}}},
        {"[remote \"a\\\"b\"]\n", {{{"remote", "a\"b"}, {}}}},
        {"[branch.main]\n", {{{"branch.main", ""}, {}}}},
        {"[s]\nflag\nempty =\n", {{{"s", ""}, {{"flag", ""}, {"empty", ""}}}}},
        {"[s]\nv = a  b\t# c\n", {{{"s", ""}, {{"v", "a  b"}}}}},
        {"[s]\nv = \"x # ; y\"\nw = a\"b\"c\n", {{{"s", ""}, {{"v", "x # ; y"}, {"w", "abc"}}}}},
        {"[s]\nv = one\\\ntwo\n", {{{"s", ""}, {{"v", "onetwo"}}}}},
        {"[s]\nmy_var = 1\n", {{{"s", ""}, {{"my", ""}}}}},
        {"[s] read = 1\n", {{{"s", ""}, {{"read", "1"}}}}},
        {"[S \"Sub\"]\nKey = v\n", {{{"s", "Sub"}, {{"key", "v"}}}}},
        {"[s]\n[s]\n", {{{"s", ""}, {}}, {{"s", ""}, {}}}},
        {"[s]\nv = end\\", {{{"s", ""}, {{"v", "end\\"}}}}},
        {"[", {}},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parseText(c.text);
        ASSERT_EQ(parsed.status.rawValue, BT_OK) << c.text << parsed.error;
        EXPECT_EQ(parsed.sections, c.expected) << c.text;
    }
}

TEST(GitConfigParser, RejectsMalformedFiles)
{
    // The caret's column is the number of blanks before it. In v = a\b six blanks put it below the
    // b, the character after the backslash. When something is missing at the end, as in "[s", it
    // stands one place past the last character.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x = 1\n", "find section start:\nx = 1\n^"},
        {"[s]\n_x = 1\n", "find section start:\n_x = 1\n^"},
        {"[]\n", "find section start:\n[]\n ^"},
        {"[s\n", "find section end:\n[s\n  ^"},
        {"[s \"sub\n\"]", "Unterminated subsection in line:\n[s \"sub\n       ^"},
        {"[s \"sub\\", "Unterminated subsection in file:\n[s \"sub\\\n        ^"},
        {"[s]\nv = \"a\nb\"\n", "newline within quote is not allowed:\nv = \"a\n      ^"},
        {"[s]\nv = a\\b\n", "unknown escape sequence:\nv = a\\b\n      ^"},
        {"[s]\nv = \"open", "unclosed quote:\nv = \"open\n         ^"},
    };
    for (const auto& [text, message] : cases) {
        krel::test::TempDir dir;
        const std::string path = dir.file("config");
        writeFile(path, text);
        const Parsed parsed = parseFile(path);
        EXPECT_EQ(parsed.status.rawValue, BT_FAILED) << text;
        // The path is part of the message, so the expected text is built anew for each temporary
        // directory.
        EXPECT_EQ(parsed.error, "open git config at '" + path + "': " + message) << text;
    }

    krel::test::TempDir dir;
    // The byte 0xff cannot occur in UTF-8, so the file is refused even though the byte stands
    // inside quotes.
    EXPECT_EQ(parseText("[s]\nv = \"\xff\"\n").status.rawValue, BT_FAILED);
    // The explicit length of 11 carries the text past the NUL up to the b; without it the string
    // would end after "a" and be valid.
    EXPECT_EQ(parseText(std::string("[s]\nv = a\0b\n", 11)).status.rawValue, BT_FAILED);
    const Parsed missing = parseFile(dir.file("none"));
    EXPECT_EQ(missing.status.rawValue, BT_FAILED);
    // Only the beginning is compared; the reason that follows is left open.
    EXPECT_EQ(missing.error.rfind("open git config at '" + dir.file("none") + "': ", 0), 0u) << missing.error;
    // A path that is not UTF-8 fails while it is being converted, so the message has no "open git
    // config" part.
    const char badPath[] = {'\xff', 0};
    BtGitConfig config{};
    EXPECT_EQ(bt_parse_git_config(badPath, &config).rawValue, BT_FAILED);
    EXPECT_EQ(lastError().rfind("create str from path ptr: ", 0), 0u);
}
