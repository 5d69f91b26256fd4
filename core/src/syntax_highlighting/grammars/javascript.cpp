/*
 * Defines the one grammar that grammar_selection.cpp uses for JavaScript, TypeScript, JSX and Vue
 * files, from word lists per token kind, string, regex and comment ranges, and the shared number
 * matcher.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// "function" is a keyword here and "Function" a type below, so case decides the kind.
constexpr std::string_view kKeywordTexts[] = {
    "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do", "each",
    "else", "enum", "export", "extends", "finally", "for", "from", "function", "get", "if", "implements",
    "import", "in", "instanceof", "interface", "label", "let", "new", "of", "package", "private", "protected",
    "public", "return", "set", "static", "super", "switch", "throw", "try", "typeof", "var", "void", "while",
    "with", "yield",
};

// "self" counts as an attribute in this grammar, unlike in Swift and Dart, where it is a variable.
constexpr std::string_view kAttributes[] = {"console", "document", "self", "window"};

constexpr std::string_view kCommands[] = {
    "eval", "isFinite", "isNaN", "parseFloat", "decodeURI", "decodeURIComponent", "encodeURI",
    "encodeURIComponent", "escape", "unescape",
};

// "BigInt" also begins "BigInt64Array"; the longer text wins, so both can be listed in any order.
constexpr std::string_view kTypes[] = {
    "Boolean", "Function", "Object", "Symbol", "AggregateError", "Error", "EvalError", "InternalError",
    "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError", "BigInt", "Date", "Math", "Number",
    "RegExp", "String", "Array", "BigInt64Array", "BigUint64Array", "Float16Array", "Float32Array",
    "Float64Array", "Int8Array", "Int16Array", "Int32Array", "Uint8Array", "Uint8ClampedArray", "Uint16Array",
    "Uint32Array", "Map", "Set", "WeakMap", "WeakSet", "ArrayBuffer", "Atomics", "DataView", "JSON",
    "SharedArrayBuffer", "AsyncIterator", "AsyncGeneratorFunction", "AsyncGenerator", "AsyncFunction",
    "Generator", "GeneratorFunction", "Iterator", "Promise", "Proxy", "Reflect",
};

constexpr std::string_view kVariables[] = {"arguments", "this"};
constexpr std::string_view kValues[] = {"false", "Infinity", "NaN", "null", "PI", "true", "undefined"};

constexpr KeywordGroup kKeywords[] = {
    {Keyword, kKeywordTexts}, {Attribute, kAttributes}, {Command, kCommands},
    {Type, kTypes},           {Variable, kVariables},   {Value, kValues},
};

constexpr RangeRule kRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {String, "`", "`"},
    {String, "/", "/", accept_js_regex, is_escaped},
    {Comment, "//", "\n"},
    {Comment, "/*", "*/"},
};

} // namespace

const Grammar kJavaScript{kKeywords, kRanges, kNumberMatcher};

} // namespace bt::grammars
