/*
 * Holds the tables for C, C++, C#, Java, Kotlin, Swift, Go, Dart, PHP, 4D and xBase and builds
 * their Grammar objects from them. A grammar joins keyword groups, which pair a token kind with a
 * list of texts, range rules, which describe strings and comments by their two ends, and matchers
 * for what a list cannot hold. find_keywords accepts a listed text only where no word character
 * touches it, and it knows nothing of the syntax around it. Several lists serve more than one
 * language, so an edit to one can recolor others.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// Used by the C and the C++ groups alike, so a word added here becomes a keyword in both.
constexpr std::string_view kCKeywords[] = {
    "auto", "break", "case", "const", "continue", "default", "do", "else", "enum", "extern", "for", "goto",
    "if", "inline", "register", "restrict", "return", "sizeof", "static", "struct", "switch", "typedef",
    "union", "volatile", "while", "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn",
    "_Static_assert", "_Thread_local",
};
// The "#" belongs to the text, so "# define" with a space in between does not match. The xBase
// grammar uses this list too.
constexpr std::string_view kCPreprocessor[] = {
    "#define", "#elif", "#else", "#endif", "#error", "#if", "#ifdef", "#ifndef", "#include", "#line",
    "#pragma", "#undef",
};
// Longer names need entries of their own. Without "int32_t" the automaton would find "int" there,
// and find_keywords would drop it because the "3" behind it is a word character, leaving the name
// without a token.
constexpr std::string_view kCTypes[] = {
    "bool", "char", "double", "float", "int", "long", "short", "signed", "unsigned", "void", "size_t",
    "ssize_t", "ptrdiff_t", "intptr_t", "uintptr_t", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t",
    "uint16_t", "uint32_t", "uint64_t", "wchar_t", "FILE", "_Bool", "_Complex",
};
constexpr std::string_view kCValues[] = {"true", "false", "NULL"};

// Comes on top of kCKeywords. "const_cast" is listed although "const" already is, since the
// underscore behind "const" would rule the shorter match out.
constexpr std::string_view kCppKeywords[] = {
    "alignas", "alignof", "catch", "class", "co_await", "co_return", "co_yield", "concept", "consteval",
    "constexpr", "constinit", "const_cast", "decltype", "delete", "dynamic_cast", "explicit", "export",
    "final", "friend", "mutable", "namespace", "new", "noexcept", "operator", "override", "private",
    "protected", "public", "reinterpret_cast", "requires", "static_assert", "static_cast", "template",
    "throw", "try", "typeid", "typename", "using", "virtual",
};
// "auto" is in kCKeywords as well, so the C++ automaton holds that text twice, and its kind
// depends on which of the two pattern indexes a match reports.
constexpr std::string_view kCppTypes[] = {"char8_t", "char16_t", "char32_t", "auto"};
constexpr std::string_view kCppValues[] = {"nullptr"};
// Shared by C++, C#, Java and Dart.
constexpr std::string_view kThis[] = {"this"};

// Pattern indexes run on through the groups: the 32 keywords take 0 to 31 and the 12 directives 32
// to 43, so "bool" is pattern 44 and gets the kind Type.
constexpr KeywordGroup kCGroups[] = {
    {Keyword, kCKeywords}, {Attribute, kCPreprocessor}, {Type, kCTypes}, {Value, kCValues},
};
// A kind may appear in several groups, which lets C++ reuse the C lists unchanged and add its own
// beside them.
constexpr KeywordGroup kCppGroups[] = {
    {Keyword, kCKeywords}, {Keyword, kCppKeywords}, {Attribute, kCPreprocessor}, {Type, kCTypes},
    {Type, kCppTypes},     {Value, kCValues},       {Value, kCppValues},         {Variable, kThis},
};

// Words that are special only in some places, such as "get", "set" and "record", are colored
// wherever they stand alone, also when used as plain names.
constexpr std::string_view kCSharpKeywords[] = {
    "abstract", "as", "async", "await", "base", "break", "case", "catch", "checked", "class", "const",
    "continue", "default", "delegate", "do", "else", "enum", "event", "explicit", "extern", "finally",
    "fixed", "for", "foreach", "get", "goto", "if", "implicit", "in", "init", "interface", "internal", "is",
    "lock", "namespace", "new", "operator", "out", "override", "params", "private", "protected", "public",
    "readonly", "record", "ref", "return", "sealed", "set", "sizeof", "stackalloc", "static", "struct",
    "switch", "throw", "try", "typeof", "unchecked", "unsafe", "using", "var", "virtual", "volatile", "where",
    "while", "yield",
};
// Separate from kCPreprocessor: it has "#region" and "#nullable" but no "#include" or "#ifdef".
constexpr std::string_view kCSharpDirectives[] = {
    "#if", "#else", "#elif", "#endif", "#define", "#undef", "#region", "#endregion", "#pragma", "#nullable",
};
constexpr std::string_view kCSharpTypes[] = {
    "bool", "byte", "char", "decimal", "double", "dynamic", "float", "int", "long", "nint", "nuint", "object",
    "sbyte", "short", "string", "uint", "ulong", "ushort", "void",
};
// Shared by C#, Java, Kotlin and Dart, so a value added here shows up in four grammars.
constexpr std::string_view kTrueFalseNull[] = {"true", "false", "null"};
constexpr KeywordGroup kCSharpGroups[] = {
    {Keyword, kCSharpKeywords}, {Attribute, kCSharpDirectives}, {Type, kCSharpTypes},
    {Value, kTrueFalseNull},    {Variable, kThis},
};

constexpr std::string_view kJavaKeywords[] = {
    "abstract", "assert", "break", "case", "catch", "class", "continue", "default", "do", "else", "enum",
    "extends", "final", "finally", "for", "if", "implements", "import", "instanceof", "interface", "native",
    "new", "package", "permits", "private", "protected", "public", "record", "return", "sealed", "static",
    "strictfp", "super", "switch", "synchronized", "throw", "throws", "transient", "try", "var", "volatile",
    "while", "yield",
};
// The primitive "boolean" and the class "Boolean" are two separate texts, and both are needed.
constexpr std::string_view kJavaTypes[] = {
    "boolean", "byte", "char", "double", "float", "int", "long", "short", "void", "Boolean", "Double",
    "Integer", "Long", "Object", "String",
};
constexpr KeywordGroup kJavaGroups[] = {
    {Keyword, kJavaKeywords}, {Type, kJavaTypes}, {Value, kTrueFalseNull}, {Variable, kThis},
};

constexpr std::string_view kKotlinKeywords[] = {
    "abstract", "annotation", "as", "break", "by", "catch", "class", "companion", "const", "constructor",
    "continue", "crossinline", "data", "do", "else", "enum", "external", "final", "finally", "for", "fun",
    "get", "if", "import", "in", "infix", "init", "inline", "inner", "interface", "internal", "is", "lateinit",
    "noinline", "object", "open", "operator", "out", "override", "package", "private", "protected", "public",
    "reified", "return", "sealed", "set", "super", "suspend", "tailrec", "throw", "try", "typealias", "val",
    "var", "vararg", "when", "where", "while",
};
constexpr std::string_view kKotlinTypes[] = {
    "Any", "Array", "Boolean", "Byte", "Char", "Double", "Float", "Int", "List", "Long", "Map", "Nothing",
    "Set", "Short", "String", "Unit",
};
// "it" is colored as a variable in every place where it stands alone, inside a lambda or not.
constexpr std::string_view kKotlinVariables[] = {"this", "it"};
constexpr KeywordGroup kKotlinGroups[] = {
    {Keyword, kKotlinKeywords}, {Type, kKotlinTypes}, {Value, kTrueFalseNull}, {Variable, kKotlinVariables},
};
// Where three quotes stand together, both string rules could open, and the longer opening wins
// whatever the order of the rules. The triple-quoted rule has no escape test, so the next three
// quotes end it even after a backslash.
constexpr RangeRule kKotlinRanges[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr std::string_view kSwiftKeywords[] = {
    "any", "as", "associatedtype", "async", "await", "break", "case", "catch", "class", "continue",
    "convenience", "default", "defer", "deinit", "do", "else", "enum", "extension", "fallthrough",
    "fileprivate", "final", "for", "func", "guard", "if", "import", "in", "indirect", "init", "inout",
    "internal", "is", "lazy", "let", "mutating", "nonmutating", "open", "operator", "override", "private",
    "protocol", "public", "repeat", "required", "rethrows", "return", "some", "static", "struct",
    "subscript", "switch", "throw", "throws", "try", "typealias", "unowned", "var", "weak", "where", "while",
};
// A listed name does not color a longer one: in "@StateObject" the match "@State" is dropped
// because "O" follows it.
constexpr std::string_view kSwiftAttributes[] = {
    "@available", "@discardableResult", "@escaping", "@IBAction", "@IBOutlet", "@main", "@MainActor", "@objc",
    "@Published", "@State", "@Binding", "#available", "#else", "#elseif", "#endif", "#if", "#selector",
};
// "Any" is a type here while "any" is a keyword above, so the two differ by case alone.
constexpr std::string_view kSwiftTypes[] = {
    "Any", "AnyObject", "Array", "Bool", "Character", "Dictionary", "Double", "Error", "Float", "Int",
    "Int8", "Int16", "Int32", "Int64", "Optional", "Result", "Self", "Set", "String", "UInt", "UInt8",
    "UInt16", "UInt32", "UInt64", "Void",
};
constexpr std::string_view kSwiftValues[] = {"true", "false", "nil"};
// Shared by Swift and Dart.
constexpr std::string_view kSelfSuper[] = {"self", "super"};
constexpr KeywordGroup kSwiftGroups[] = {
    {Keyword, kSwiftKeywords}, {Attribute, kSwiftAttributes}, {Type, kSwiftTypes},
    {Value, kSwiftValues},     {Variable, kSelfSuper},
};
// There is no rule for a single quote, so an apostrophe opens nothing in Swift code.
constexpr RangeRule kSwiftRanges[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "\"", "\"", nullptr, is_escaped},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr std::string_view kGoKeywords[] = {
    "break", "case", "chan", "const", "continue", "default", "defer", "else", "fallthrough", "for", "func",
    "go", "goto", "if", "import", "interface", "map", "package", "range", "return", "select", "struct",
    "switch", "type", "var",
};
constexpr std::string_view kGoTypes[] = {
    "any", "bool", "byte", "complex64", "complex128", "error", "float32", "float64", "int", "int8", "int16",
    "int32", "int64", "rune", "string", "uint", "uint8", "uint16", "uint32", "uint64", "uintptr",
};
// Built-in functions are matched as words, not as calls, so a variable named "copy" is colored
// too. "complex" does not get in the way of the type "complex64", because the longer text wins.
constexpr std::string_view kGoCommands[] = {
    "append", "cap", "close", "complex", "copy", "delete", "imag", "len", "make", "new", "panic", "print",
    "println", "real", "recover",
};
constexpr std::string_view kGoValues[] = {"true", "false", "nil", "iota"};
constexpr KeywordGroup kGoGroups[] = {
    {Keyword, kGoKeywords}, {Type, kGoTypes}, {Command, kGoCommands}, {Value, kGoValues},
};
// The backquote rule has no escape test: a backslash inside such a string does not stop the next
// backquote from closing it. The string may span lines and then yields one token per line.
constexpr RangeRule kGoRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {String, "`", "`"},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr std::string_view kDartKeywords[] = {
    "abstract", "as", "assert", "async", "await", "base", "break", "case", "catch", "class", "const",
    "continue", "covariant", "default", "deferred", "do", "dynamic", "else", "enum", "export", "extends",
    "extension", "external", "factory", "final", "finally", "for", "get", "hide", "if", "implements",
    "import", "in", "interface", "is", "late", "library", "mixin", "new", "on", "operator", "part",
    "required", "rethrow", "return", "sealed", "set", "show", "static", "switch", "sync", "throw", "try",
    "typedef", "var", "when", "while", "with", "yield",
};
constexpr std::string_view kDartTypes[] = {
    "bool", "double", "Function", "Future", "int", "Iterable", "List", "Map", "num", "Object", "Set",
    "Stream", "String", "void",
};
// Two groups of kind Variable let Dart combine the shared kSelfSuper and kThis lists.
constexpr KeywordGroup kDartGroups[] = {
    {Keyword, kDartKeywords}, {Type, kDartTypes}, {Value, kTrueFalseNull}, {Variable, kSelfSuper},
    {Variable, kThis},
};
// In '''it's''' the opening takes the three quotes at 0, the single quote at 5 is not the closing
// this rule looks for, and the range ends at 10.
constexpr RangeRule kDartRanges[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "'''", "'''"},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "/*", "*/"},
    {Comment, "//", "\n"},
};

constexpr std::string_view kPhpKeywords[] = {
    "abstract", "and", "as", "break", "callable", "case", "catch", "class", "clone", "const", "continue",
    "declare", "default", "do", "echo", "else", "elseif", "empty", "enddeclare", "endfor", "endforeach",
    "endif", "endswitch", "endwhile", "enum", "extends", "final", "finally", "fn", "for", "foreach",
    "function", "global", "goto", "if", "implements", "include", "include_once", "instanceof", "insteadof",
    "interface", "isset", "list", "match", "namespace", "new", "or", "print", "private", "protected",
    "public", "readonly", "require", "require_once", "return", "static", "switch", "throw", "trait", "try",
    "unset", "use", "var", "while", "xor", "yield",
};
constexpr std::string_view kPhpTypes[] = {
    "array", "bool", "float", "int", "iterable", "mixed", "never", "object", "string", "void",
};
// Both the small and the capital spellings are written out; a mixed one such as "True" has no
// entry.
constexpr std::string_view kPhpValues[] = {"true", "false", "null", "TRUE", "FALSE", "NULL"};
// The dollar sign is part of "$this", so a bare "this" is not a variable in PHP.
constexpr std::string_view kPhpVariables[] = {"$this", "self", "parent"};
// Tags pass the same neighbor test as words, so "<?php" needs a space, a line feed or another
// non-word character behind it.
constexpr std::string_view kPhpTags[] = {"<?php", "?>"};
constexpr KeywordGroup kPhpGroups[] = {
    {Keyword, kPhpKeywords}, {Type, kPhpTypes},        {Value, kPhpValues},
    {Variable, kPhpVariables}, {Attribute, kPhpTags},
};

// 4D's command words are written with capitals and may contain spaces.
constexpr std::string_view kFourDKeywords[] = {
    "If", "Else", "End if", "Case of", "End case", "For", "End for", "For each", "End for each", "While",
    "End while", "Repeat", "Until", "Use", "End use", "Begin SQL", "End SQL", "Function", "Class constructor",
    "Class extends", "return", "var", "local", "exposed", "property", "break", "continue",
};
constexpr std::string_view kFourDTypes[] = {
    "Boolean", "Collection", "Date", "Integer", "Object", "Picture", "Pointer", "Real", "Text", "Time",
    "Variant", "Blob",
};
constexpr std::string_view kFourDValues[] = {"True", "False", "Null"};
constexpr std::string_view kFourDVariables[] = {"This", "Super"};
// A space inside a command is matched literally. "For each" wins over "For" because it is longer,
// but with two spaces in between just "For" is found.
constexpr KeywordGroup kFourDGroups[] = {
    {Keyword, kFourDKeywords}, {Type, kFourDTypes}, {Value, kFourDValues}, {Variable, kFourDVariables},
};

// xBase is case-insensitive; both spellings in common use are listed.
constexpr std::string_view kPrgKeywords[] = {
    "FUNCTION", "PROCEDURE", "RETURN", "LOCAL", "STATIC", "PRIVATE", "PUBLIC", "MEMVAR", "FIELD", "IF",
    "ELSE", "ELSEIF", "ENDIF", "DO", "WHILE", "ENDDO", "FOR", "TO", "STEP", "NEXT", "EACH", "IN", "CASE",
    "OTHERWISE", "ENDCASE", "SWITCH", "ENDSWITCH", "EXIT", "LOOP", "BEGIN", "SEQUENCE", "RECOVER", "USING",
    "END", "CLASS", "ENDCLASS", "METHOD", "DATA", "VAR", "INHERIT", "function", "procedure", "return",
    "local", "static", "private", "public", "if", "else", "elseif", "endif", "do", "while", "enddo", "for",
    "to", "step", "next", "case", "otherwise", "endcase", "exit", "loop", "begin", "sequence", "recover",
    "end", "class", "endclass", "method", "data",
};
// The dots belong to the text, so a bare "T" is not a value, and the neighbor test looks at the
// characters outside the dots, as in "(.T.)".
constexpr std::string_view kPrgValues[] = {".T.", ".F.", ".t.", ".f.", "NIL", "nil"};
constexpr std::string_view kPrgVariables[] = {"Self", "SELF", "self", "Super", "SUPER", "super"};
// Directives come from the C list, so changes made there for C also reach xBase.
constexpr KeywordGroup kPrgGroups[] = {
    {Keyword, kPrgKeywords}, {Attribute, kCPreprocessor}, {Value, kPrgValues}, {Variable, kPrgVariables},
};

} // namespace

// The parts go in the order keyword groups, range rules, matchers. Including grammars.h is what
// makes these constants visible to other sources: a const at namespace scope has internal linkage
// unless it was declared extern before.
const Grammar kC{kCGroups, kCLikeRanges, kNumberMatcher};
const Grammar kCHeader{kCppGroups, kCLikeRanges, kNumberMatcher}; // headers serve C and C++ alike
// Equal in content to kCHeader but a different object, so CompiledGrammar::of, which goes by
// address, compiles the two separately.
const Grammar kCpp{kCppGroups, kCLikeRanges, kNumberMatcher};
const Grammar kCSharp{kCSharpGroups, kCLikeRanges, kNumberMatcher};
const Grammar kJava{kJavaGroups, kCLikeRanges, kNumberMatcher};
const Grammar kKotlin{kKotlinGroups, kKotlinRanges, kNumberMatcher};
const Grammar kSwift{kSwiftGroups, kSwiftRanges, kNumberMatcher};
const Grammar kGo{kGoGroups, kGoRanges, kNumberMatcher};
const Grammar kDart{kDartGroups, kDartRanges, kNumberMatcher};
const Grammar kPhp{kPhpGroups, kCLikeRanges, kNumberMatcher};
// With an empty matcher list find_fuzzy_keywords returns at once, so that pass adds no number
// tokens to 4D code.
const Grammar kFourD{kFourDGroups, kCLikeRanges, {}};
const Grammar kPrg{kPrgGroups, kCLikeRanges, kNumberMatcher};

} // namespace bt::grammars
