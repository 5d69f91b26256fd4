/*
 * Describes Objective-C to the highlighter as one constant Grammar made of word groups by token
 * kind, the string and comment ranges shared by C-like languages, and two matchers for tokens that
 * follow a pattern. The tables hold data only; the highlighter's passes do the scanning. Where
 * their results overlap, highlight_text lets ranges win over words and words over matchers.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// The keyword pass refuses a word touched by a letter, digit or "_", so "dispatch_once" is not
// found inside "dispatch_once_t" and the longer name needs its own entry. "using namespace" is one
// entry and includes its single space.
constexpr std::string_view kKeywordTexts[] = {
    "asm", "assign", "auto", "break", "bycopy", "byref", "case", "const", "continue", "copy", "default", "do",
    "else", "enum", "export", "extern", "explicit", "for", "getter", "goto", "if", "in", "inout", "inline",
    "mutable", "nonatomic", "nonnull", "nullable", "oneway", "readonly", "readwrite", "register", "restrict",
    "retain", "return", "out", "setter", "sizeof", "static", "strong", "struct", "switch", "typedef",
    "typename", "typeof", "union", "unsafe_unretained", "volatile", "weak", "while", "dispatch_once_t",
    "dispatch_queue_t", "dispatch_sync", "dispatch_async", "dispatch_once", "NS_DESIGNATED_INITIALIZER",
    "NS_UNAVAILABLE", "NS_REQUIRES_SUPER", "NS_RETURNS_INNER_POINTER", "NS_INLINE", "NS_AVAILABLE",
    "NS_DEPRECATED", "NS_ENUM", "NS_OPTIONS", "NS_SWIFT_UNAVAILABLE", "NS_ASSUME_NONNULL_BEGIN",
    "NS_ASSUME_NONNULL_END", "NS_REFINED_FOR_SWIFT", "NS_SWIFT_NAME", "NS_SWIFT_NOTHROW", "NS_DURING",
    "NS_HANDLER", "NS_ENDHANDLER", "NS_VALUERETURN", "NS_VOIDRETURN", "using namespace", "alloc", "init",
    "autorelease",
};

// The leading "#" or "@" is part of the entry. "#if" is not found in "#ifdef", because the "d"
// touches it.
constexpr std::string_view kAttributes[] = {
    "NSApplicationMain", "#define", "#elif", "#else", "#endif", "#error", "#if", "#ifdef", "#ifndef",
    "#import", "#include", "#line", "#pragma", "#undef", "@private", "@protected", "@public", "@try",
    "@property", "@end", "@throw", "@catch", "@finally", "@autoreleasepool", "@synthesize", "@dynamic",
    "@selector", "@optional", "@required", "@encode", "@package", "@import", "@defs", "@compatibility_alias",
    "@interface", "@available", "@class", "@protocol", "@implementation", "IBOutlet", "IBAction", "__strong",
    "__weak", "__block", "__autoreleasing",
};

constexpr std::string_view kTypes[] = {
    "bool", "BOOL", "boolean", "byte", "char", "clock_t", "char16_t", "char32_t", "div_t", "double", "float",
    "int", "int16_t", "int32_t", "int64_t", "int8_t", "ldiv_t", "long", "mbstate_t", "short", "sig_atomic_t",
    "signed", "size_t", "time_t", "uint16_t", "uint32_t", "uint64_t", "uint8_t", "unsigned", "void",
    "wchar_t", "wint_t",
};

constexpr std::string_view kVariables[] = {"self", "this", "super", "id"};
constexpr std::string_view kValues[] = {"false", "nil", "true", "NO", "NULL", "YES"};

constexpr KeywordGroup kKeywords[] = {
    {Keyword, kKeywordTexts}, {Attribute, kAttributes}, {Type, kTypes}, {Variable, kVariables}, {Value, kValues},
};

// For NS_ENUM the type matcher stops at "_" and offers just "NS"; the listed keyword overlaps that
// token and wins the merge. In the same way NSApplicationMain stays an attribute.
constexpr MatcherRule kMatchers[] = {
    {Number, match_number},
    {Type, match_prefixed_type_name},
};

} // namespace

const Grammar kObjectiveC{kKeywords, kCLikeRanges, kMatchers};

} // namespace bt::grammars
