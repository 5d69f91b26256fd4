/*
 * Describes Rust to the highlighter: word lists grouped by token kind, range rules for strings and
 * comments, and the shared number matcher, joined in one Grammar constant. The lists go beyond the
 * language's reserved words to common library types, methods and macros.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// An attribute is listed as its complete text, brackets included, so one with other contents, such
// as a derive list, is not matched here.
constexpr std::string_view kAttributes[] = {"#[inline]", "#[repr(C)]", "#[test]", "const"};

constexpr std::string_view kKeywordTexts[] = {
    "as", "box", "break", "continue", "crate", "else", "enum", "extern", "fn", "for", "if", "impl", "in", "let",
    "loop", "match", "mod", "move", "mut", "priv", "proc", "pub", "ref", "return", "static", "struct", "trait",
    "type", "unsafe", "use", "while",
};

constexpr std::string_view kTypes[] = {
    "bool", "i8", "i16", "i32", "i64", "i128", "isize", "u8", "u16", "u32", "u64", "u128", "usize", "str",
    "Arc", "AsRef", "Box", "Clone", "Copy", "Cow", "CStr", "Default", "Debug", "Error", "Eq", "Fn", "From",
    "Hash", "Into", "Option", "Ord", "PartialEq", "PartialOrd", "Path", "PathBuf", "Range", "Result", "Rc",
    "Self", "String", "Vec", "c_char", "c_double", "c_float", "c_int", "c_long", "c_longlong", "c_schar",
    "c_short", "c_uchar", "c_uint", "c_ulong", "c_ulonglong", "c_ushort", "size_t",
};

// The "!" is part of a macro's entry, so "vec" without it is not coloured. "into" is not found
// inside "into_iter", because "_" touches it.
constexpr std::string_view kCommands[] = {
    "assert!", "assert_eq!", "as_bytes", "as_mut", "as_ref", "as_str", "collect", "default", "format!",
    "from_utf8", "into", "into_iter", "iter", "len", "macro_rules!", "map", "map_err", "ok_or", "ok_or_else",
    "pop", "println!", "push", "skip", "take", "take_until", "take_while", "to_owned", "unwrap", "unwrap_or",
    "unwrap_or_else", "vec!", "write!", "writeln!", "Err", "Ok",
};

constexpr std::string_view kVariables[] = {"crate", "self", "std", "super"};
constexpr std::string_view kValues[] = {"false", "true", "None", "Some"};

constexpr KeywordGroup kKeywords[] = {
    {Attribute, kAttributes}, {Keyword, kKeywordTexts}, {Type, kTypes},
    {Command, kCommands},     {Variable, kVariables},   {Value, kValues},
};

// A raw string such as r#"a"# runs from "r#" to the next "#" and has no escape test, since
// backslashes are plain text in it. The apostrophe rule needs its opening condition, or the
// lifetime in "&'a str" would open a string.
constexpr RangeRule kRanges[] = {
    {String, "r#", "#"},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", accept_rust_char, is_escaped},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

} // namespace

// The suffix letters let "5i32", "1u8" and "0xff" pass as whole numbers.
const Grammar kRust{kKeywords, kRanges, kNumberMatcher};

} // namespace bt::grammars
