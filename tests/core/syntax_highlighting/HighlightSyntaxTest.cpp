/*
 * Runs the syntax highlighter from a file name and a text to coloured tokens, mostly through the C
 * call and once through the grammar lookup behind it. The helper highlight makes the call and
 * copies the tokens or the error, and describe turns tokens into readable strings such as
 * "keyword:for". Input ranges and token offsets count UTF-16 units, while the texts are UTF-8
 * bytes, so describe suits ASCII texts, where both agree.
 */
#include "bt.h"
#include "syntax_highlighting/grammar_selection.h"
#include "syntax_highlighting/grammars/grammars.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Tokens are filled in on success and the error text on failure, so one of the two is empty in
// each outcome.
struct Outcome {
    uint32_t status = 0;
    std::vector<BtSyntaxToken> tokens;
    std::string error;
};

// Ranges are in UTF-16 units and must ascend. Both strings are passed as C strings, so a NUL byte
// would end them early.
Outcome highlight(const std::string& fileType, const std::string& text, const std::vector<BtRange>& ranges)
{
    Outcome outcome;
    BtArray out{};
    outcome.status = bt_highlight_syntax(fileType.c_str(), text.c_str(), ranges.data(), ranges.size(), &out).rawValue;
    if (outcome.status == BT_OK) {
        const auto* items = static_cast<const BtSyntaxToken*>(out.items);
        // The tokens are copied out before the array that holds them is freed.
        outcome.tokens.assign(items, items + out.count);
        bt_free_array(&out);
    } else {
        std::vector<uint8_t> buffer(4096);
        const int64_t n = bt_get_last_error(buffer.data(), buffer.size());
        // A negative length is taken as an empty message; cast to size_t unchanged, it would
        // become a huge count.
        outcome.error.assign(reinterpret_cast<char*>(buffer.data()), size_t(std::max<int64_t>(n, 0)));
    }
    return outcome;
}

// The position in the table is the token's kind number, so the order must follow the numbering of
// the library. A kind of 9 or more gives "?" and does not read past the table.
const char* kindName(uint8_t kind)
{
    static const char* names[] = {"comment", "string", "keyword", "type",  "command",
                                  "attribute", "variable", "value", "number"};
    return kind < 9 ? names[kind] : "?";
}

// Tokens of an ASCII text over its whole length, written as "kind:text".
std::vector<std::string> describe(const std::string& fileType, const std::string& text)
{
    const Outcome outcome = highlight(fileType, text, {{0, uint32_t(text.size())}});
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failure the list is simply empty.
    EXPECT_EQ(outcome.status, 0u) << outcome.error;
    std::vector<std::string> out;
    for (const auto& t : outcome.tokens)
        out.push_back(std::string(kindName(t.kind)) + ":" + text.substr(t.start, t.end - t.start));
    return out;
}

using Tokens = std::vector<std::string>;

TEST(HighlightSyntax, GrammarSelection)
{
    using namespace bt::grammars;
    // Grammars are compared by address, and null means none was found. A trailing slash or "/." is
    // skipped, but ".." is no file name. A leading dot starts no extension, so ".c" has none, and
    // "a.tar.js" goes by its last one. Case is ignored for C or PLIST, yet "MAKEFILE" and
    // "app.CONFIG" find nothing.
    const struct {
        const char* path;
        const bt::Grammar* grammar;
    } cases[] = {
        {"Makefile", &kMakefile},         {"sub/dir/makefile", &kMakefile}, {"MAKEFILE", nullptr},
        {"src/MAIN.C", &kC},              {"a/b.H", &kCHeader},             {"x.Rs/", &kRust},
        {"x.rs/.", &kRust},               {"x.rs/..", nullptr},             {"/", nullptr},
        {".c", nullptr},                  {"README", nullptr},              {"file.", nullptr},
        {"App.Config", &kXml},            {"app.CONFIG", nullptr},          {"Package.resolved", &kJson},
        {"Info.PLIST", &kXml},            {"notes.MD", &kMarkdown},         {"x.unknown", nullptr},
        {"a.tar.js", &kJavaScript},       {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bt::grammar_for_path(c.path), c.grammar) << c.path;

    // This asks just that each extension has some grammar, not which one.
    for (const char* extension :
         {"xml", "xib", "xsl", "xsd", "xaml", "xslt", "xproj", "plist", "csproj", "fsproj", "nuspec", "shproj",
          "ruleset", "sqlproj", "storyboard", "entitlements", "xcworkspacedata", "json", "ipynb", "workbook",
          "xcstrings", "xcscmblueprint", "c", "h", "cpp", "hpp", "m", "mm", "objc", "cs", "cake", "java", "kt",
          "kts", "swift", "go", "rs", "dart", "js", "ts", "jsx", "tsx", "mjs", "vue", "php", "py", "rb", "pl",
          "pm", "lua", "sh", "command", "ps1", "sql", "mysql", "pgsql", "css", "yml", "yaml", "md", "markdown",
          "tex", "dtx", "f", "for", "f90", "f95", "f03", "f08", "fypp", "cuf", "hs", "lhs", "ex", "exs", "erl",
          "hrl", "4dm", "prg"})
        EXPECT_NE(bt::grammar_for_path(std::string("x.") + extension), nullptr) << extension;
}

TEST(HighlightSyntax, NothingToColour)
{
    // An unknown type or an empty text is no error: the call succeeds with no tokens.
    for (const auto& [fileType, text] : std::vector<std::pair<std::string, std::string>>{
             {"x.unknown", "int x;"}, {"README", "int x;"}, {".c", "int x;"}, {"a.c", ""}}) {
        const Outcome outcome = highlight(fileType, text, {{0, uint32_t(text.size())}});
        EXPECT_EQ(outcome.status, 0u) << fileType;
        EXPECT_TRUE(outcome.tokens.empty()) << fileType;
    }
    // With no ranges nothing is coloured, even though the text holds a keyword and the file type
    // is known.
    const Outcome none = highlight("a.c", "int x;", {});
    EXPECT_EQ(none.status, 0u);
    EXPECT_TRUE(none.tokens.empty());
}

TEST(HighlightSyntax, CKeywordsStandAlone)
{
    // The letters "for" inside "format" and "for_x" give no token, while brackets and spaces count
    // as word borders.
    EXPECT_EQ(describe("a.c", "for (;;) format for_x (for)"), (Tokens{"keyword:for", "keyword:for"}));
    // The text has 13 bytes but 11 UTF-16 units, as each accented letter takes two bytes and one
    // unit.
    const Outcome touching = highlight("a.c", "\xC3\xA9int int\xC3\xA9 x", {{0, 11}}); // non-ASCII letters
    EXPECT_EQ(touching.status, 0u) << touching.error;
    EXPECT_TRUE(touching.tokens.empty());
    EXPECT_EQ(describe("a.h", "#include <x>\nconstexpr nullptr"),
              (Tokens{"attribute:#include", "keyword:constexpr", "value:nullptr"}));
}

TEST(HighlightSyntax, CStringsAndComments)
{
    // The escaped quote does not close the string, so the word "for" after it remains part of the
    // token.
    EXPECT_EQ(describe("a.c", "\"a\\\" for\" x"), (Tokens{"string:\"a\\\" for\""}));
    // Here the two backslashes escape each other, so the quote after them closes the string and
    // "for" is a keyword again.
    EXPECT_EQ(describe("a.c", "\"a\\\\\" for"), (Tokens{"string:\"a\\\\\"", "keyword:for"}));
    // A comment over several lines gives one token per line, each with its line feed. The 1 inside
    // stays comment text and is not reported as a number.
    EXPECT_EQ(describe("a.c", "/* if\n 1\n*/ 2"),
              (Tokens{"comment:/* if\n", "comment: 1\n", "comment:*/", "number:2"}));
    EXPECT_EQ(describe("a.c", "x; // for 1\nint"), (Tokens{"comment:// for 1\n", "type:int"}));
    EXPECT_EQ(describe("a.c", "'\\''"), (Tokens{"string:'\\''"}));
}

TEST(HighlightSyntax, UnclosedRangeStopsAtItsInputRange)
{
    const std::string text = "s = \"abc\nint x = 1;\n";
    // The first range covers the first line with its line feed, units 0 to 9, and the second
    // starts where it ends. The open string at 4 is cut at 9 and does not carry over, so the
    // second line is coloured as ordinary code.
    const Outcome outcome = highlight("a.c", text, {{0, 9}, {9, uint32_t(text.size())}});
    ASSERT_EQ(outcome.status, 0u) << outcome.error;
    ASSERT_EQ(outcome.tokens.size(), 3u);
    EXPECT_EQ(outcome.tokens[0].start, 4u);
    EXPECT_EQ(outcome.tokens[0].end, 9u);
    EXPECT_EQ(outcome.tokens[0].kind, 1);
    EXPECT_EQ(outcome.tokens[1].kind, 3); // int
    EXPECT_EQ(outcome.tokens[2].kind, 8); // 1
}

TEST(HighlightSyntax, Numbers)
{
    EXPECT_EQ(describe("a.c", "x = -1.5e3f;"), (Tokens{"number:-1.5e3f"}));
    // The 1 follows a letter, and "0xabcd" has digits the number matcher does not take, so neither
    // gives a token.
    EXPECT_EQ(describe("a.c", "a1 0xabcd 0xff 3"), (Tokens{"number:0xff", "number:3"}));
    EXPECT_EQ(describe("a.sh", "echo 42"), (Tokens{"command:echo"})); // no number matcher
}

TEST(HighlightSyntax, GrammarsOfTheirOwn)
{
    struct Case {
        const char* fileType;
        std::string text;
        Tokens expected;
    };
    // Each row tries what sets one grammar apart. A Markdown heading takes its whole line, so the
    // italic inside gets no token, and a hash in mid-line starts none. In JavaScript the spaces
    // after the slashes in "a / b / c" rule out a regex. The Rust lifetime 'a opens no character
    // literal, and the apostrophe in the Haskell name foldl' opens no string. In TeX the escaped
    // percent sign starts no comment.
    const Case cases[] = {
        {"a.md", "# Title *x*\ntext # no **b** *i* `c` <!-- n -->",
         {"keyword:# Title *x*\n", "command:**b**", "variable:*i*", "string:`c`", "comment:<!-- n -->"}},
        {"a.md", "```\ncode\n```", {"string:```\n", "string:code\n", "string:```"}},
        {"a.m", "NSString *s = @\"x\"; id y = nil; @end 7",
         {"type:NSString", "string:\"x\"", "variable:id", "value:nil", "attribute:@end", "number:7"}},
        {"a.m", "using namespace std;", {"keyword:using namespace"}},
        {"a.xml", "<a b=\"true\"><!-- c --></a> true",
         {"command:a", "string:\"true\"", "comment:<!-- c -->", "command:a", "value:true"}},
        {"a.json", "{\"a\": true, \"b\": null, \"c\": 12}", {"value:true", "value:null", "number:12"}},
        {"a.js", "let r = /ab+c/; x = a / b / c; this", {"keyword:let", "string:/ab+c/", "variable:this"}},
        {"a.rs", "fn f<'a>(c: char) -> u8 { 'x' } // n",
         {"keyword:fn", "type:u8", "string:'x'", "comment:// n"}},
        {"a.rs", "let s = r#\"raw\"#; crate", {"keyword:let", "string:r#\"raw\"#", "keyword:crate"}},
        {"a.py", "def f(): return None # c", {"keyword:def", "keyword:return", "value:None", "comment:# c"}},
        {"a.py", "'''doc ' x'''", {"string:'''doc ' x'''"}},
        {"a.lua", "--[[ c ]] local x", {"comment:--[[ c ]]", "keyword:local"}},
        {"Makefile", "x: $(CC) # c", {"variable:$(CC)", "comment:# c"}},
        {"a.sql", "SELECT 1 -- c", {"keyword:SELECT", "number:1", "comment:-- c"}},
        {"a.tex", "\\section{x} 50\\% % c", {"command:\\section", "comment:% c"}},
        {"a.hs", "foldl' f x -- c", {"comment:-- c"}},
    };
    // The whole list is compared, so a missing, extra or misplaced token fails the row.
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.fileType, c.text), c.expected) << c.fileType << ": " << c.text;
}

TEST(HighlightSyntax, OffsetsInUtf16)
{
    // "😀" counts two units: "int" starts at 3.
    const std::string text = "\xF0\x9F\x98\x80 int \"\xC3\xA9\"";
    // In units the emoji takes 0 and 1, "int" 3 to 5, the opening quote 7 and the accented letter
    // 8. The range ends at 9, and so does the string token.
    const Outcome outcome = highlight("a.c", text, {{0, 9}});
    ASSERT_EQ(outcome.status, 0u) << outcome.error;
    ASSERT_EQ(outcome.tokens.size(), 2u);
    EXPECT_EQ(outcome.tokens[0].start, 3u);
    EXPECT_EQ(outcome.tokens[0].end, 6u);
    EXPECT_EQ(outcome.tokens[1].start, 7u);
    EXPECT_EQ(outcome.tokens[1].end, 10u - 1u); // quote, "é", quote

    // Unit 1 lies between the two halves of the emoji's surrogate pair, where no UTF-8 position
    // exists, so the call fails.
    const Outcome split = highlight("a.c", text, {{1, 9}});
    EXPECT_EQ(split.status, 1u);
    EXPECT_EQ(split.error, "decode utf16 range start to utf8");
}

TEST(HighlightSyntax, BadArgumentsFailWithoutAborting)
{
    const std::string text = "int x;\nint y;\n";
    // Offsets are converted in one forward pass, so each must be no smaller than the one before: 2
    // after 4 fails, and so does a second range starting at 0 after one that ended at 10. The text
    // has 14 units, which puts 99 past its end.
    const struct {
        const char* name;
        std::vector<BtRange> ranges;
        const char* error;
    } cases[] = {
        {"end before start", {{4, 2}}, "decode utf16 range end to utf8: assertion failed: *utf16_start <= utf16_index"},
        {"ranges out of order", {{7, 10}, {0, 3}},
         "decode utf16 range start to utf8: assertion failed: *utf16_start <= utf16_index"},
        {"past the end", {{0, 99}}, "decode utf16 range end to utf8"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = highlight("a.c", text, c.ranges);
        EXPECT_EQ(outcome.status, 1u) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
    }

    // The byte FF never occurs in UTF-8. The file type and the text are each checked, and the
    // start of the message tells which was refused; the rest of it is left open.
    const Outcome badType = highlight("a\xFF.c", text, {{0, 3}});
    EXPECT_EQ(badType.status, 1u);
    EXPECT_EQ(badType.error.rfind("create str from file_type", 0), 0u) << badType.error;
    const Outcome badText = highlight("a.c", "int \xFF", {{0, 3}});
    EXPECT_EQ(badText.status, 1u);
    EXPECT_EQ(badText.error.rfind("create str from diff", 0), 0u) << badText.error;
}

TEST(HighlightSyntax, ConcurrentCallsAgree)
{
    // Many first uses at once build each grammar's automata exactly once and share them.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"a.c", "int x = 1; // c\n"}, {"a.rs", "fn f() -> u8 { 2 }"}, {"a.py", "def f(): return 3"},
        {"a.js", "let x = /re/; 4"},  {"a.md", "# h\n**b**"},        {"a.xml", "<a b=\"5\"/>"},
    };
    // All eight slots exist before the first thread starts, so the references stay valid and each
    // thread appends to a list of its own.
    std::vector<std::vector<std::vector<std::string>>> results(8);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&inputs, &result] {
            for (const auto& [fileType, text] : inputs)
                result.push_back(describe(fileType, text));
        });
    // Every thread must finish before the results are read below.
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_EQ(result, results[0]);
    // Equal results could still all be wrong, for example all empty, so one of them is checked
    // against known tokens.
    EXPECT_EQ(results[0][1], (Tokens{"keyword:fn", "type:u8", "number:2"}));
}

} // namespace
