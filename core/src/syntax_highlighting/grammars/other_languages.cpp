/*
 * Holds the grammars of SQL, CSS, YAML, LaTeX, Fortran and Haskell as constant tables. For each
 * language, word lists are gathered into groups by token kind, range rules give the delimiters of
 * strings and comments, and the Grammar constant at the end joins both with the shared number
 * matcher or with none. In a range rule the fourth entry is a condition on the opening and the
 * fifth an escape test on the closing delimiter; leaving them out means no such test.
 */
#include "syntax_highlighting/grammars/grammars.h"
#include "syntax_highlighting/grammars/shared_tables.h"

namespace bt::grammars {

namespace {

using enum SyntaxTokenKind;

// SQL is written in either case; both spellings are listed.
constexpr std::string_view kSqlKeywords[] = {
    "ADD", "ALL", "ALTER", "AND", "AS", "ASC", "BEGIN", "BETWEEN", "BY", "CASE", "COMMIT", "CONSTRAINT",
    "CREATE", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "END", "EXISTS", "FOREIGN", "FROM",
    "FULL", "GROUP", "HAVING", "IN", "INDEX", "INNER", "INSERT", "INTO", "IS", "JOIN", "KEY", "LEFT", "LIKE",
    "LIMIT", "NOT", "ON", "OR", "ORDER", "OUTER", "PRIMARY", "REFERENCES", "RIGHT", "ROLLBACK", "SELECT",
    "SET", "TABLE", "THEN", "TRANSACTION", "UNION", "UNIQUE", "UPDATE", "VALUES", "VIEW", "WHEN", "WHERE",
    "WITH", "add", "all", "alter", "and", "as", "asc", "begin", "between", "by", "case", "commit",
    "constraint", "create", "default", "delete", "desc", "distinct", "drop", "else", "end", "exists",
    "foreign", "from", "full", "group", "having", "in", "index", "inner", "insert", "into", "is", "join",
    "key", "left", "like", "limit", "not", "on", "or", "order", "outer", "primary", "references", "right",
    "rollback", "select", "set", "table", "then", "transaction", "union", "unique", "update", "values",
    "view", "when", "where", "with",
};
constexpr std::string_view kSqlTypes[] = {
    "BIGINT", "BLOB", "BOOLEAN", "CHAR", "DATE", "DECIMAL", "FLOAT", "INT", "INTEGER", "NUMERIC", "REAL",
    "SMALLINT", "TEXT", "TIMESTAMP", "VARCHAR", "bigint", "blob", "boolean", "char", "date", "decimal",
    "float", "int", "integer", "numeric", "real", "smallint", "text", "timestamp", "varchar",
};
// These are function names, kept apart from the keywords so that they get the command kind.
constexpr std::string_view kSqlCommands[] = {
    "AVG", "COALESCE", "COUNT", "MAX", "MIN", "SUM", "avg", "coalesce", "count", "max", "min", "sum",
};
constexpr std::string_view kSqlValues[] = {"NULL", "TRUE", "FALSE", "null", "true", "false"};
constexpr KeywordGroup kSqlGroups[] = {
    {Keyword, kSqlKeywords}, {Type, kSqlTypes}, {Command, kSqlCommands}, {Value, kSqlValues},
};
// A doubled quote needs no rule of its own: 'it''s' is read as 'it' followed by 's', two strings
// that touch and cover the same bytes. Backquoted names have no escape test, so a backslash in
// them is plain text.
constexpr RangeRule kSqlRanges[] = {
    {String, "'", "'", nullptr, is_escaped},
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "`", "`"},
    {Comment, "--", "\n"},
    {Comment, "/*", "*/"},
};

// The "@" and "!" belong to the entries, so the bare words "import" and "important" are not
// coloured by this list.
constexpr std::string_view kCssAttributes[] = {
    "@charset", "@font-face", "@import", "@keyframes", "@media", "@namespace", "@page", "@supports",
    "!important",
};
constexpr std::string_view kCssCommands[] = {
    "attr", "calc", "hsl", "hsla", "linear-gradient", "max", "min", "rgb", "rgba", "url", "var",
};
// A hyphen does not count as touching a word in the keyword pass, so "auto" within "auto-fill"
// still stands alone and is coloured.
constexpr std::string_view kCssValues[] = {"auto", "inherit", "initial", "none", "unset"};
constexpr KeywordGroup kCssGroups[] = {
    {Attribute, kCssAttributes}, {Command, kCssCommands}, {Value, kCssValues},
};
// CSS has block comments only. With no rule for "//", the slashes of an unquoted address inside
// url(...) do not turn the rest of the line into a comment.
constexpr RangeRule kCssRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", nullptr, is_escaped},
    {Comment, "/*", "*/"},
};

// The markers that start and end a YAML document.
constexpr std::string_view kYamlKeywords[] = {"---", "..."};
constexpr std::string_view kYamlValues[] = {
    "true", "false", "null", "True", "False", "Null", "TRUE", "FALSE", "NULL", "yes", "no", "~",
};
constexpr KeywordGroup kYamlGroups[] = {{Keyword, kYamlKeywords}, {Value, kYamlValues}};
// In YAML a backslash escapes only inside double quotes. The apostrophe rule therefore has no
// escape test, and 'C:\' closes at its second apostrophe.
constexpr RangeRule kYamlRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'"},
    {Comment, "#", "\n"},
};

// Each entry starts with its backslash, so "\section" cannot be found inside "\subsection".
// "\include" is not found in "\includegraphics" either, since a letter follows it, while
// "\section*" still matches up to the star.
constexpr std::string_view kLatexCommands[] = {
    "\\begin", "\\end", "\\documentclass", "\\usepackage", "\\section", "\\subsection", "\\subsubsection",
    "\\chapter", "\\paragraph", "\\label", "\\ref", "\\cite", "\\item", "\\textbf", "\\textit", "\\emph",
    "\\newcommand", "\\renewcommand", "\\input", "\\include", "\\caption", "\\title", "\\author",
    "\\maketitle",
};
constexpr KeywordGroup kLatexGroups[] = {{Command, kLatexCommands}};
// Math is coloured as a string. "$$" is listed ahead of "$", which is its prefix. The opening
// condition keeps "\$5" from starting math and "50\%" from starting a comment, but after two
// backslashes the "%" is unescaped and does start one. The escape test on "$" lets "\$" stand
// inside a formula.
constexpr RangeRule kLatexRanges[] = {
    {String, "$$", "$$", is_unescaped},
    {String, "$", "$", is_unescaped, is_escaped},
    {Comment, "%", "\n", is_unescaped},
};

// Fortran is case-insensitive; both spellings are listed.
constexpr std::string_view kFortranKeywords[] = {
    "program", "end", "subroutine", "function", "module", "use", "implicit", "none", "if", "then", "else",
    "do", "while", "call", "return", "contains", "allocate", "deallocate", "print", "write", "read", "stop",
    "intent", "in", "out", "inout", "parameter", "select", "case", "type", "interface", "result", "PROGRAM",
    "END", "SUBROUTINE", "FUNCTION", "MODULE", "USE", "IMPLICIT", "NONE", "IF", "THEN", "ELSE", "DO",
    "WHILE", "CALL", "RETURN", "CONTAINS", "ALLOCATE", "DEALLOCATE", "PRINT", "WRITE", "READ", "STOP",
    "INTENT", "IN", "OUT", "INOUT", "PARAMETER", "SELECT", "CASE", "TYPE", "INTERFACE", "RESULT",
};
// "double precision" is a single entry with one space between its words.
constexpr std::string_view kFortranTypes[] = {
    "integer", "real", "character", "logical", "complex", "double precision", "INTEGER", "REAL",
    "CHARACTER", "LOGICAL", "COMPLEX", "DOUBLE PRECISION",
};
// The dots belong to the literals; a bare "true" is an ordinary name in Fortran.
constexpr std::string_view kFortranValues[] = {".true.", ".false.", ".TRUE.", ".FALSE."};
constexpr KeywordGroup kFortranGroups[] = {
    {Keyword, kFortranKeywords}, {Type, kFortranTypes}, {Value, kFortranValues},
};
// No escape test: a backslash in a standard Fortran string is an ordinary character, and a quote
// is written by doubling it.
constexpr RangeRule kFortranRanges[] = {
    {String, "\"", "\""},
    {String, "'", "'"},
    {Comment, "!", "\n"},
};

constexpr std::string_view kHaskellKeywords[] = {
    "as", "case", "class", "data", "deriving", "do", "else", "forall", "hiding", "if", "import", "in",
    "infix", "infixl", "infixr", "instance", "let", "module", "newtype", "of", "qualified", "then", "type",
    "where",
};
constexpr std::string_view kHaskellTypes[] = {
    "Bool", "Char", "Double", "Either", "Float", "IO", "Int", "Integer", "Maybe", "String",
};
// Constructors of Maybe and Either are coloured as values along with the Booleans, while the type
// names themselves are in the type list.
constexpr std::string_view kHaskellValues[] = {"True", "False", "Nothing", "Just", "Left", "Right"};
constexpr KeywordGroup kHaskellGroups[] = {
    {Keyword, kHaskellKeywords}, {Type, kHaskellTypes}, {Value, kHaskellValues},
};
// An apostrophe is also part of names (x', foldl'); only a closed one starts a character.
constexpr RangeRule kHaskellRanges[] = {
    {String, "\"", "\"", nullptr, is_escaped},
    {String, "'", "'", accept_rust_char, is_escaped},
    {Comment, "{-", "-}"},
    {Comment, "--", "\n"},
};

} // namespace

const Grammar kSql{kSqlGroups, kSqlRanges, kNumberMatcher};
// The number matcher takes "12px" and "2em" whole, because their letters are among its suffix
// letters. "50%" gives just "50", and "1.5rem" gives no token because of the "r".
const Grammar kCss{kCssGroups, kCssRanges, kNumberMatcher};
// An empty matcher list leaves plain numbers uncoloured, here and in LaTeX and Haskell.
const Grammar kYaml{kYamlGroups, kYamlRanges, {}};
const Grammar kLatex{kLatexGroups, kLatexRanges, {}};
const Grammar kFortran{kFortranGroups, kFortranRanges, kNumberMatcher};
const Grammar kHaskell{kHaskellGroups, kHaskellRanges, {}};

} // namespace bt::grammars
