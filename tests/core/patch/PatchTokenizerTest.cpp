/*
 * Feeds patch text to bt_tokenize_patch and checks the kind and byte range of the tokens that come
 * back. The tests go through tokenize(), which turns the returned ranges into strings and also
 * keeps the raw offsets. Two table tests pin whole token lists and the beginnings of error
 * messages. The last test tokenizes the log of a repository built on the spot and compares it with
 * two independent readings: expectedLineKind(), which classifies each line by its first
 * characters, and the names git itself lists.
 */
#include "bt.h"
#include "core/LastError.h"
#include "support/TestRepo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using krel::test::lastError;

namespace {

using PatchTokens = std::vector<std::pair<int, std::string>>;

// After a failed call only status and error are filled. After a good one, tokens and raw run in
// parallel: tokens[i] is the text that raw[i] covers, and the offsets in raw count from the start
// of the text given to tokenize().
struct Tokenized {
    BtResult status{};
    PatchTokens tokens;
    std::vector<BtPatchToken> raw;
    std::string error;
};

Tokenized tokenize(std::string_view text, std::string_view src = "a/", std::string_view dst = "b/")
{
    Tokenized result;
    BtArray array{};
    result.status = bt_tokenize_patch(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                      reinterpret_cast<const uint8_t*>(src.data()), src.size(),
                                      reinterpret_cast<const uint8_t*>(dst.data()), dst.size(), &array);
    // A failed call returns before the array is looked at, so tokens and raw stay empty.
    if (result.status.rawValue != BT_OK) {
        result.error = lastError();
        return result;
    }
    // This holds for empty text too: the first case of PatchTokens yields no tokens and still
    // passes through here.
    EXPECT_GE(array.capacity, 1024u);
    const auto* items = static_cast<const BtPatchToken*>(array.items);
    for (uint64_t i = 0; i < array.count; ++i) {
        result.raw.push_back(items[i]);
        // Ranges are half open, so an end equal to text.size() is valid: the one-byte text "x"
        // gives 0 to 1.
        EXPECT_LE(items[i].start, items[i].end);
        EXPECT_LE(items[i].end, text.size());
        result.tokens.emplace_back(items[i].kind, std::string(text.substr(items[i].start, items[i].end - items[i].start)));
    }
    // The loop has copied the items and their text by now, so nothing in the result points into
    // the freed array.
    bt_free_array(&array);
    return result;
}

// Short names keep the tables below readable. The enum is unscoped with int beneath it, so its
// values go straight into the int half of PatchTokens.
enum : int {
    Title = BT_PATCH_DIFF_HEADER_TITLE,
    Src = BT_PATCH_DIFF_HEADER_TITLE_SRC_PATH,
    Dst = BT_PATCH_DIFF_HEADER_TITLE_DST_PATH,
    IdxSrc = BT_PATCH_DIFF_HEADER_INDEX_SRC_OBJECT,
    IdxDst = BT_PATCH_DIFF_HEADER_INDEX_DST_OBJECT,
    IdxMode = BT_PATCH_DIFF_HEADER_INDEX_FILE_MODE,
    Similarity = BT_PATCH_DIFF_HEADER_SIMILARITY,
    RenameFrom = BT_PATCH_DIFF_HEADER_RENAME_FROM,
    RenameTo = BT_PATCH_DIFF_HEADER_RENAME_TO,
    DeletedMode = BT_PATCH_DIFF_HEADER_DELETED_FILE_MODE,
    NewFileMode = BT_PATCH_DIFF_HEADER_NEW_FILE_MODE,
    OldMode = BT_PATCH_DIFF_HEADER_OLD_MODE,
    NewMode = BT_PATCH_DIFF_HEADER_NEW_MODE,
    Binary = BT_PATCH_BINARY_FILES_DIFFER,
    Hunk = BT_PATCH_CHUNK_HEADER_TITLE,
    OldStart = BT_PATCH_CHUNK_HEADER_OLD_START,
    OldLen = BT_PATCH_CHUNK_HEADER_OLD_LENGTH,
    NewStart = BT_PATCH_CHUNK_HEADER_NEW_START,
    NewLen = BT_PATCH_CHUNK_HEADER_NEW_LENGTH,
    HunkContext = BT_PATCH_CHUNK_HEADER_CONTEXT,
    Ctx = BT_PATCH_CONTEXT_LINE,
    Add = BT_PATCH_ADDED_LINE,
    Del = BT_PATCH_DELETED_LINE,
    Pragma = BT_PATCH_PRAGMA,
    Other = BT_PATCH_OTHER,
};

} // namespace

// Each case compares the complete list in order, so an extra, missing or misplaced token fails it.
TEST(PatchTokenizer, PatchTokens)
{
    struct Case {
        std::string text;
        PatchTokens expected;
    };
    // Some tokens lie inside others: the hunk header token spans its whole line, and the numbers
    // follow as tokens of their own. A length left out, as in "-1 +1", gives no length token
    // instead of a 1. Path tokens lose their prefix and quotes but keep their escapes as written.
    // Lines are judged by how they begin, so "--- a/x" comes out as a deleted line with its first
    // character removed, "-- a/x".
    const std::vector<Case> cases = {
        {"", {}},
        {"@@ -1 +1 @@\n", {{Hunk, "@@ -1 +1 @@\n"}, {OldStart, "1"}, {NewStart, "1"}}},
        {"@@ -10,7 +10,8 @@ fn main() {\n",
         {{Hunk, "@@ -10,7 +10,8 @@ fn main() {\n"},
          {OldStart, "10"},
          {OldLen, "7"},
          {NewStart, "10"},
          {NewLen, "8"},
          {HunkContext, "fn main() {"}}},
        {"diff --git a/x b/y\n", {{Title, "git"}, {Src, "x"}, {Dst, "y"}}},
        {"diff --git a/x b/y b/z\n", {{Title, "git"}, {Src, "x"}, {Dst, "y b/z"}}},
        // The source path may itself begin with the destination prefix.
        {"diff --git a/b/x b/b/x\n", {{Title, "git"}, {Src, "b/x"}, {Dst, "b/x"}}},
        // C-quoted names, as git prints names with quotes, backslashes or control characters.
        {"diff --git \"a/q\\\"x\" \"b/q\\\"x\"\n", {{Title, "git"}, {Src, "q\\\"x"}, {Dst, "q\\\"x"}}},
        {"diff --git a/plain \"b/t\\tab\"\n", {{Title, "git"}, {Src, "plain"}, {Dst, "t\\tab"}}},
        {"diff --git \"a/t\\tab\" b/plain\n", {{Title, "git"}, {Src, "t\\tab"}, {Dst, "plain"}}},
        {"index 1a2b..3c4d 100644\n", {{IdxSrc, "1a2b"}, {IdxDst, "3c4d"}, {IdxMode, "100644"}}},
        {"index 1a2b..3c4d\n", {{IdxSrc, "1a2b"}, {IdxDst, "3c4d"}}},
        {"similarity index 95%\nrename from a b\nrename to c\n",
         {{Similarity, "95"}, {RenameFrom, "a b"}, {RenameTo, "c"}}},
        {"copy from x\ncopy to y", {{BT_PATCH_DIFF_HEADER_COPY_FROM, "x"}, {BT_PATCH_DIFF_HEADER_COPY_TO, "y"}}},
        {"old mode 100644\nnew mode 100755\ndeleted file mode 100644\nnew file mode 120000\n",
         {{OldMode, "100644"}, {NewMode, "100755"}, {DeletedMode, "100644"}, {NewFileMode, "120000"}}},
        {"--- a/x\n+++ b/x\n-old\n+new\n same\n",
         {{Del, "-- a/x\n"}, {Add, "++ b/x\n"}, {Del, "old\n"}, {Add, "new\n"}, {Ctx, "same\n"}}},
        {"\\ No newline at end of file\n", {{Pragma, "No newline at end of file\n"}}},
        {"Binary files a/x and b/x differ\n", {{Binary, "Binary files a/x and b/x differ\n"}}},
        {"commit 123\nBinary\n", {{Other, "commit 123\n"}, {Other, "Binary\n"}}},
        // An empty line is its own token and never hides the header after it.
        {"msg\n\ndiff --git a/x b/x\n\n",
         {{Other, "msg\n"}, {Other, "\n"}, {Title, "git"}, {Src, "x"}, {Dst, "x"}, {Other, "\n"}}},
        {"x", {{Other, "x"}}},
    };
    // EXPECT lets the remaining cases run after one fails.
    for (const auto& c : cases) {
        const Tokenized t = tokenize(c.text);
        EXPECT_EQ(t.status.rawValue, BT_OK) << c.text << t.error;
        EXPECT_EQ(t.tokens, c.expected) << c.text;
    }
}

TEST(PatchTokenizer, Failures)
{
    // Each message names the step that failed. Where a line is shown, a caret stands under the
    // offending column: in "@@ -x +1 @@" the x is at offset 4, so four spaces precede it. Where
    // only the step is listed, it is followed by nothing but a line break.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"@@ -1,2 +1,3 @@", "read hunk header eol:\n"},
        {"@@ -1 +1\n", "read hunk header closing @@:\n@@ -1 +1\n        ^"},
        {"@@ -x +1 @@\n", "read old start in hunk header:\n@@ -x +1 @@\n    ^"},
        {"@@ -1 1 @@\n", "read old-new separator in hunk header:\n@@ -1 1 @@\n     ^"},
        {"@@ -1 +1 @@ ", "read hunk header context:\n"},
        {"index 1a2b,5e6f..3c4d\n", "read index sha separator:\nindex 1a2b,5e6f..3c4d\n          ^"},
        {"index xyz\n", "read src object sha:\nindex xyz\n      ^"},
        {"diff --cc file\n", "find src prefix:\ndiff --cc file\n          ^"},
        {"diff --git a/x\n", "find dst prefix:\n"},
        {"diff --git a/x b/", "find dst end:\n"},
        {"diff --git \"a/x b/x\n", "find dst prefix:\n"},
        {"new file mode x\n", "read new file mode:\nnew file mode x\n              ^"},
        {"old mode 100644", "read old mode eol:\n"},
        {"+", "read added line:\n"},
    };
    for (const auto& [text, prefix] : cases) {
        const Tokenized t = tokenize(text);
        EXPECT_EQ(t.status.rawValue, BT_FAILED) << text;
        // Only as many characters as the case lists are compared, so whatever follows them in the
        // message is left open.
        EXPECT_EQ(t.error.substr(0, prefix.size()), prefix) << text << "\n got: " << t.error;
    }
}

namespace {

// The kind of the token that must start a line of git's output, read off the line itself.
int expectedLineKind(std::string_view line)
{
    // substr stops at the end of the line, so a line shorter than the prefix just compares
    // unequal.
    const auto starts = [&](std::string_view p) { return line.substr(0, p.size()) == p; };
    if (starts("diff --git "))
        return Title;
    if (starts("@@ -"))
        return Hunk;
    // An index line opens with its source object, so that is the first token expected of it.
    if (starts("index "))
        return IdxSrc;
    if (starts("Binary files "))
        return Binary;
    if (starts("similarity index "))
        return Similarity;
    if (starts("rename from "))
        return RenameFrom;
    if (starts("rename to "))
        return RenameTo;
    if (starts("copy from "))
        return BT_PATCH_DIFF_HEADER_COPY_FROM;
    if (starts("copy to "))
        return BT_PATCH_DIFF_HEADER_COPY_TO;
    if (starts("new file mode "))
        return NewFileMode;
    if (starts("deleted file mode "))
        return DeletedMode;
    if (starts("old mode "))
        return OldMode;
    if (starts("new mode "))
        return NewMode;
    // git log indents commit messages by four spaces, so message lines count as context lines as
    // well.
    if (starts(" "))
        return Ctx;
    // The "+++" and "---" file header lines end up in this branch and the next, in step with what
    // the tokenizer returns for them.
    if (starts("+"))
        return Add;
    if (starts("-"))
        return Del;
    if (starts("\\"))
        return Pragma;
    // Commit headers and empty lines match no prefix and arrive here.
    return Other;
}

// Tells the token that opens a line from those that follow on the same line. "diff --git a/x b/y"
// gives Title, Src and Dst, and only Title counts. A kind not listed here is taken to open a line,
// so a new kind found in mid-line has to be added to the list.
bool startsLine(int kind)
{
    switch (kind) {
    case Src: case Dst: case IdxDst: case IdxMode: case OldStart: case OldLen: case NewStart: case NewLen:
    case HunkContext:
        return false;
    default:
        return true;
    }
}

} // namespace

TEST(PatchTokenizer, GitLogOfEveryKindOfChange)
{
    krel::test::TestRepo repo;
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "line " + std::to_string(i) + "\n";
    // The length is passed explicitly because the binary content starts with a NUL byte, which
    // would otherwise end the string at once. That byte is also what makes git report the file as
    // binary.
    repo.commit("start", {{"text.txt", lines}, {"keep.txt", lines}, {"no-eol.txt", "a\nb"}, {"blob.bin", std::string("\0\1\2", 3)}});
    repo.branch("side");
    // A quote, a backslash or a tab in a name makes git print the path C-quoted.
    repo.commit("edits", {{"text.txt", lines + "more\n"}, {"no-eol.txt", "a\nc"}, {"blob.bin", std::string("\0\3", 2)},
                          {"q\"uote.txt", "q\n"}, {"back\\slash", "b\n"}, {"tab\there", "t\n"}, {"caf\xc3\xa9.txt", "c\n"},
                          {"copy.txt", lines}});
    repo.git({"mv", "keep.txt", "renamed.txt"});
    // The added execute bit makes git print an old mode and a new mode line.
    std::filesystem::permissions(repo.file("text.txt"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // An empty file is created and deleted without any hunk, leaving header lines alone.
    repo.commit("rename and mode", {{"gone.txt", ""}});
    repo.remove("gone.txt");
    repo.commit("delete");
    repo.checkout("side");
    repo.commit("side work", {{"side.txt", "s\n\n\nend\n"}});
    repo.checkout("main");
    repo.merge({"side"}, "merge side");

    for (const std::vector<std::string>& prefixes :
         {std::vector<std::string>{"a/", "b/"}, std::vector<std::string>{"krelSrcPrefix/", "krelDstPrefix/"}}) {
        // The second round uses other prefixes, so a tokenizer with "a/" and "b/" built in would
        // fail it.
        const std::string log = repo.git({"log", "-p", "--all", "-C", "--find-copies-harder",
                                          "--src-prefix=" + prefixes[0], "--dst-prefix=" + prefixes[1]});
        // Makes sure the log really holds these kinds of line; without them the checks below would
        // pass while testing less.
        for (const char* must : {"rename from", "copy from", "old mode", "Binary files", "\\ No newline",
                                 "deleted file mode", "new file mode"})
            ASSERT_NE(log.find(must), std::string::npos) << must;
        // In a quoted path the prefix stands inside the quotes.
        ASSERT_NE(log.find(" \"" + prefixes[1] + "q\\\"uote.txt\"\n"), std::string::npos);

        const Tokenized t = tokenize(log, prefixes[0], prefixes[1]);
        ASSERT_EQ(t.status.rawValue, BT_OK) << t.error;

        std::vector<size_t> lineStarts;
        // Collects the offset at which each line begins: "a\n\nb" gives 0, 2 and 3. The break is
        // needed for a last line without a newline, where npos + 1 would wrap to 0 and start the
        // loop over.
        for (size_t p = 0; p < log.size(); p = log.find('\n', p) + 1) {
            lineStarts.push_back(p);
            if (log.find('\n', p) == std::string::npos)
                break;
        }
        size_t line = 0;
        // The nth token that opens a line must belong to the nth line, so one skipped or doubled
        // line shows up as a mismatch from there on.
        for (const BtPatchToken& token : t.raw) {
            if (!startsLine(token.kind))
                continue;
            ASSERT_LT(line, lineStarts.size());
            const size_t start = lineStarts[line];
            const size_t end = log.find('\n', start);
            const std::string_view text = std::string_view(log).substr(start, end - start);
            EXPECT_EQ(int(token.kind), expectedLineKind(text)) << text;
            EXPECT_GE(token.start, start);
            // The start may equal the end of the line: the token of an empty line begins at its
            // newline.
            EXPECT_LE(token.start, end) << text;
            ++line;
        }
        // The loop only notices too many tokens; this notices lines that got none.
        EXPECT_EQ(line, lineStarts.size());

        // The destination paths are the names git lists, quoted the same way.
        std::vector<std::string> dstPaths;
        for (const BtPatchToken& token : t.raw) {
            if (token.kind != Dst)
                continue;
            const std::string path = log.substr(token.start, token.end - token.start);
            // The token starts after the prefix, so one character further back is either the
            // opening quote or the space between the paths. For "b/ that is three characters
            // before the token.
            const bool quoted = log[token.start - prefixes[1].size() - 1] == '"';
            dstPaths.push_back(quoted ? "\"" + path + "\"" : path);
        }
        std::vector<std::string> names;
        // The same copy detection options are needed here, so that both listings pair up files
        // alike. The empty format drops the commit headers, and blank lines are skipped.
        for (const std::string& name : repo.lines({"log", "--all", "-C", "--find-copies-harder", "--format=", "--name-only"}))
            if (!name.empty())
                names.push_back(name);
        EXPECT_EQ(dstPaths, names);
    }
}
