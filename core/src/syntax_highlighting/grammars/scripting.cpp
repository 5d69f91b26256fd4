/*
 * Holds the grammars of Python, Ruby, Perl, Lua, shell, PowerShell, Makefile, Elixir and Erlang.
 * Each is a set of constant tables: words grouped by token kind, then range rules for strings,
 * comments and, in makefiles, variable references. The Grammar constants at the end join them,
 * with the shared number matcher where numbers are coloured. What differs between the languages is
 * mostly in the range rules: which quotes honour a backslash, which openings need a condition, and
 * which delimiters begin with a shorter one.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// Perl uses this table as it is. A change here does not reach the other languages, which have
// their own range tables even where the rules look alike.
constexpr RangeRule kHashCommentAndQuotes[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "#", "\n"},
};

// "match" and "case" are keywords only in certain places in Python, but a word list knows no
// context, so a variable named "match" is coloured as well.
constexpr std::string_view kPythonKeywords[] = {
    "and", "as", "assert", "async", "await", "break", "case", "class", "continue", "def", "del", "elif",
    "else", "except", "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "match",
    "nonlocal", "not", "or", "pass", "raise", "return", "try", "while", "with", "yield",
};
constexpr std::string_view kPythonTypes[] = {
    "bool", "bytes", "dict", "float", "int", "list", "object", "set", "str", "tuple",
};
constexpr std::string_view kPythonCommands[] = {"isinstance", "len", "open", "print", "range", "super"};
constexpr std::string_view kPythonValues[] = {"True", "False", "None"};
// Ordinary parameter names by Python convention, coloured as variables although the language does
// not reserve them.
constexpr std::string_view kPythonVariables[] = {"self", "cls"};
constexpr KeywordGroup kPythonGroups[] = {
    {Keyword, kPythonKeywords}, {Type, kPythonTypes}, {Command, kPythonCommands},
    {Value, kPythonValues},     {Variable, kPythonVariables},
};
// The triple quotes are listed ahead of the single ones they begin with. Read by the single-quote
// rule alone, """ would be an empty string followed by an opening quote, and a docstring's
// contents would be split at each quote in it.
constexpr RangeRule kPythonRanges[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "'''", "'''"},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "#", "\n"},
};

// The question mark is part of the "defined?" entry.
constexpr std::string_view kRubyKeywords[] = {
    "BEGIN", "END", "alias", "and", "begin", "break", "case", "class", "def", "defined?", "do", "else",
    "elsif", "end", "ensure", "for", "if", "in", "module", "next", "not", "or", "redo", "rescue", "retry",
    "return", "super", "then", "undef", "unless", "until", "when", "while", "yield",
};
constexpr std::string_view kRubyCommands[] = {
    "attr_accessor", "attr_reader", "attr_writer", "extend", "include", "private", "protected", "public",
    "puts", "raise", "require", "require_relative",
};
constexpr std::string_view kRubyValues[] = {"true", "false", "nil"};
constexpr std::string_view kRubyVariables[] = {"self", "__FILE__", "__LINE__", "__dir__"};
constexpr KeywordGroup kRubyGroups[] = {
    {Keyword, kRubyKeywords}, {Command, kRubyCommands}, {Value, kRubyValues}, {Variable, kRubyVariables},
};
// Ruby accepts "=begin" only at the start of a line. Without the condition, an assignment such as
// "x =begin" would turn the code after it into a comment.
constexpr RangeRule kRubyRanges[] = {
    {Comment, "=begin", "=end", is_at_line_start},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "#", "\n"},
};

// Perl compares strings with words, so "eq", "ne", "lt", "gt", "le", "ge" and "cmp" are listed
// with the keywords.
constexpr std::string_view kPerlKeywords[] = {
    "BEGIN", "END", "and", "cmp", "do", "else", "elsif", "eq", "for", "foreach", "ge", "gt", "if", "last",
    "le", "local", "lt", "my", "ne", "next", "no", "not", "or", "our", "package", "redo", "require", "return",
    "sub", "unless", "until", "use", "while",
};
constexpr std::string_view kPerlCommands[] = {
    "bless", "chomp", "close", "defined", "delete", "die", "exists", "join", "keys", "open", "pop", "print",
    "printf", "push", "ref", "say", "shift", "split", "unshift", "values", "warn",
};
constexpr std::string_view kPerlValues[] = {"undef"};
constexpr KeywordGroup kPerlGroups[] = {
    {Keyword, kPerlKeywords}, {Command, kPerlCommands}, {Value, kPerlValues},
};

constexpr std::string_view kLuaKeywords[] = {
    "and", "break", "do", "else", "elseif", "end", "for", "function", "goto", "if", "in", "local", "not",
    "or", "repeat", "return", "then", "until", "while",
};
constexpr std::string_view kLuaCommands[] = {
    "assert", "error", "getmetatable", "ipairs", "pairs", "pcall", "print", "require", "setmetatable",
    "tonumber", "tostring", "type",
};
constexpr std::string_view kLuaValues[] = {"true", "false", "nil"};
constexpr std::string_view kLuaVariables[] = {"self"};
constexpr KeywordGroup kLuaGroups[] = {
    {Keyword, kLuaKeywords}, {Command, kLuaCommands}, {Value, kLuaValues}, {Variable, kLuaVariables},
};
// "--[[" is listed ahead of "--", its prefix: the first runs to "]]" over several lines, the
// second to the line's end. Long strings in "[[" have no escape test, as Lua reads backslashes in
// them as plain text.
constexpr RangeRule kLuaRanges[] = {
    {Comment, "--[[", "]]"},
    {Comment, "--", "\n"},
    {String, "[[", "]]"},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
};

constexpr std::string_view kShellKeywords[] = {
    "case", "do", "done", "elif", "else", "esac", "fi", "for", "function", "if", "in", "select", "then",
    "time", "until", "while",
};
// Built-in commands, kept apart from the words of the shell's grammar above so that the two get
// different kinds.
constexpr std::string_view kShellCommands[] = {
    "cd", "declare", "echo", "eval", "exec", "exit", "export", "local", "printf", "read", "readonly",
    "return", "set", "shift", "source", "test", "trap", "unset",
};
constexpr KeywordGroup kShellGroups[] = {{Keyword, kShellKeywords}, {Command, kShellCommands}};
// Between apostrophes the shell takes a backslash literally, so 'a\' is complete and that rule has
// no escape test; double quotes and backquotes do honour it. The condition on "#" keeps "\#" from
// starting a comment.
constexpr RangeRule kShellRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'"},
    {String, "`", "`", nullptr, is_escaped},
    {Comment, "#", "\n", is_unescaped},
};

// Operators are listed with their hyphen, so "eq" alone is not coloured. "-not" is not found
// inside "-notlike", because a letter follows it.
constexpr std::string_view kPowerShellKeywords[] = {
    "begin", "break", "catch", "class", "continue", "data", "do", "dynamicparam", "else", "elseif", "end",
    "enum", "exit", "filter", "finally", "for", "foreach", "function", "if", "in", "param", "process",
    "return", "switch", "throw", "trap", "try", "until", "using", "while", "-and", "-or", "-not", "-eq",
    "-ne", "-gt", "-ge", "-lt", "-le", "-like", "-notlike", "-match", "-notmatch", "-contains", "-replace",
};
// The dollar sign is part of the entries here and in the variables below; a bare "true" stays
// plain.
constexpr std::string_view kPowerShellValues[] = {"$true", "$false", "$null"};
constexpr std::string_view kPowerShellVariables[] = {"$_", "$this", "$PSItem", "$args"};
constexpr KeywordGroup kPowerShellGroups[] = {
    {Keyword, kPowerShellKeywords}, {Value, kPowerShellValues}, {Variable, kPowerShellVariables},
};
// Quotes are escaped with a backquote, not a backslash.
constexpr RangeRule kPowerShellRanges[] = {
    {Comment, "<#", "#>"},
    {Comment, "#", "\n"},
    {String, "\"", "\""},
    {String, "'", "'"},
};

// "-include" has its own entry so that the hyphen, which tells make to ignore a missing file, is
// coloured with the word.
constexpr std::string_view kMakefileKeywords[] = {
    "define", "else", "endef", "endif", "export", "ifdef", "ifeq", "ifndef", "ifneq", "include", "override",
    "-include", "unexport", "vpath",
};
// Special targets; the leading dot is part of each name.
constexpr std::string_view kMakefileAttributes[] = {".PHONY", ".DEFAULT", ".SUFFIXES", ".PRECIOUS", ".SILENT"};
constexpr KeywordGroup kMakefileGroups[] = {{Keyword, kMakefileKeywords}, {Attribute, kMakefileAttributes}};
// References are coloured as variables through ranges rather than words, since the name between
// the brackets can be anything. In make "\#" is a literal hash, hence the condition on the
// comment's opening.
constexpr RangeRule kMakefileRanges[] = {
    {Variable, "$(", ")"},
    {Variable, "${", "}"},
    {String, "\"", "\"", nullptr, is_escaped},
    {Comment, "#", "\n", is_unescaped},
};

constexpr std::string_view kElixirKeywords[] = {
    "after", "alias", "and", "case", "catch", "cond", "def", "defimpl", "defmacro", "defmodule", "defp",
    "defprotocol", "defstruct", "do", "else", "end", "fn", "for", "if", "import", "in", "not", "or", "quote",
    "raise", "receive", "require", "rescue", "try", "unless", "unquote", "use", "when", "with",
};
constexpr std::string_view kElixirValues[] = {"true", "false", "nil"};
constexpr KeywordGroup kElixirGroups[] = {{Keyword, kElixirKeywords}, {Value, kElixirValues}};
// The heredoc delimiter comes ahead of the plain quote it begins with, as in the Python table.
constexpr RangeRule kElixirRanges[] = {
    {String, "\"\"\"", "\"\"\""},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "#", "\n"},
};

constexpr std::string_view kErlangKeywords[] = {
    "after", "and", "andalso", "band", "begin", "bnot", "bor", "bsl", "bsr", "bxor", "case", "catch", "cond",
    "div", "end", "fun", "if", "let", "not", "of", "or", "orelse", "receive", "rem", "try", "when", "xor",
};
// The hyphen belongs to the attribute, so a function called "export" is not coloured. "-include"
// is not found in "-include_lib", because "_" touches it.
constexpr std::string_view kErlangAttributes[] = {
    "-module", "-export", "-import", "-define", "-record", "-include", "-include_lib", "-behaviour", "-spec",
    "-type", "-callback",
};
// "undefined" and "ok" are ordinary atoms that Erlang code uses as customary results.
constexpr std::string_view kErlangValues[] = {"true", "false", "undefined", "ok"};
constexpr KeywordGroup kErlangGroups[] = {
    {Keyword, kErlangKeywords}, {Attribute, kErlangAttributes}, {Value, kErlangValues},
};
// Apostrophes enclose quoted atoms in Erlang; they are coloured as strings too.
constexpr RangeRule kErlangRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "%", "\n"},
};

} // namespace

const Grammar kPython{kPythonGroups, kPythonRanges, kNumberMatcher};
const Grammar kRuby{kRubyGroups, kRubyRanges, kNumberMatcher};
const Grammar kPerl{kPerlGroups, kHashCommentAndQuotes, kNumberMatcher};
const Grammar kLua{kLuaGroups, kLuaRanges, kNumberMatcher};
// Without matchers, digits in shell scripts stay plain; the same holds for makefiles below.
const Grammar kShell{kShellGroups, kShellRanges, {}};
const Grammar kPowerShell{kPowerShellGroups, kPowerShellRanges, kNumberMatcher};
const Grammar kMakefile{kMakefileGroups, kMakefileRanges, {}};
const Grammar kElixir{kElixirGroups, kElixirRanges, kNumberMatcher};
const Grammar kErlang{kErlangGroups, kErlangRanges, kNumberMatcher};

} // namespace bt::grammars
