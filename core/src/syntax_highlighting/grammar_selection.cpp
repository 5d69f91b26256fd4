/*
 * Picks the grammar for a file from its path alone, without reading the file. The last path
 * component is looked up first as a whole name and then by its extension, and a null pointer means
 * that neither table knows it. The result points at one of the global grammar constants, so the
 * caller does not own it, and paths of the same language share one object.
 */
#include "syntax_highlighting/grammar_selection.h"

#include "syntax_highlighting/grammars/grammars.h"
#include "utils/text.h"

#include <string>

namespace bt {

namespace {

struct NameEntry {
    std::string_view name;
    const Grammar* grammar;
};

// Compared without changing case, which is why "App.Config" and "app.config" both have an entry.
// The extensions of the dotted names here are not in kExtensions, so those files get a grammar
// only through this table.
const NameEntry kFileNames[] = {
    {"packages.config", &grammars::kXml}, {"app.manifest", &grammars::kXml}, {"App.Config", &grammars::kXml},
    {"app.config", &grammars::kXml},      {"Package.resolved", &grammars::kJson},
    {"Makefile", &grammars::kMakefile},   {"makefile", &grammars::kMakefile},
};

// Keys must be lowercase and without the dot, because grammar_for_path lowercases the extension
// before the lookup; a key with an ASCII capital could not match.
const NameEntry kExtensions[] = {
    {"xml", &grammars::kXml}, {"xib", &grammars::kXml}, {"xsl", &grammars::kXml}, {"xsd", &grammars::kXml},
    {"xaml", &grammars::kXml}, {"xslt", &grammars::kXml}, {"xproj", &grammars::kXml},
    {"plist", &grammars::kXml}, {"csproj", &grammars::kXml}, {"fsproj", &grammars::kXml},
    {"nuspec", &grammars::kXml}, {"shproj", &grammars::kXml}, {"ruleset", &grammars::kXml},
    {"sqlproj", &grammars::kXml}, {"storyboard", &grammars::kXml}, {"entitlements", &grammars::kXml},
    {"xcworkspacedata", &grammars::kXml},
    {"json", &grammars::kJson}, {"ipynb", &grammars::kJson}, {"workbook", &grammars::kJson},
    {"xcstrings", &grammars::kJson}, {"xcscmblueprint", &grammars::kJson},
    {"c", &grammars::kC}, {"h", &grammars::kCHeader}, {"cpp", &grammars::kCpp}, {"hpp", &grammars::kCpp},
    {"m", &grammars::kObjectiveC}, {"mm", &grammars::kObjectiveC}, {"objc", &grammars::kObjectiveC},
    {"cs", &grammars::kCSharp}, {"cake", &grammars::kCSharp}, {"java", &grammars::kJava},
    {"kt", &grammars::kKotlin}, {"kts", &grammars::kKotlin}, {"swift", &grammars::kSwift},
    {"go", &grammars::kGo}, {"rs", &grammars::kRust}, {"dart", &grammars::kDart},
    {"js", &grammars::kJavaScript}, {"ts", &grammars::kJavaScript}, {"jsx", &grammars::kJavaScript},
    {"tsx", &grammars::kJavaScript}, {"mjs", &grammars::kJavaScript}, {"vue", &grammars::kJavaScript},
    {"php", &grammars::kPhp}, {"py", &grammars::kPython}, {"rb", &grammars::kRuby},
    {"pl", &grammars::kPerl}, {"pm", &grammars::kPerl}, {"lua", &grammars::kLua},
    {"sh", &grammars::kShell}, {"command", &grammars::kShell}, {"ps1", &grammars::kPowerShell},
    {"sql", &grammars::kSql}, {"mysql", &grammars::kSql}, {"pgsql", &grammars::kSql},
    {"css", &grammars::kCss}, {"yml", &grammars::kYaml}, {"yaml", &grammars::kYaml},
    {"md", &grammars::kMarkdown}, {"markdown", &grammars::kMarkdown},
    {"tex", &grammars::kLatex}, {"dtx", &grammars::kLatex},
    {"f", &grammars::kFortran}, {"for", &grammars::kFortran}, {"f90", &grammars::kFortran},
    {"f95", &grammars::kFortran}, {"f03", &grammars::kFortran}, {"f08", &grammars::kFortran},
    {"fypp", &grammars::kFortran}, {"cuf", &grammars::kFortran},
    {"hs", &grammars::kHaskell}, {"lhs", &grammars::kHaskell}, {"ex", &grammars::kElixir},
    {"exs", &grammars::kElixir}, {"erl", &grammars::kErlang}, {"hrl", &grammars::kErlang},
    {"4dm", &grammars::kFourD}, {"prg", &grammars::kPrg},
};

// Scans from the front and compares exactly, so the first of two equal keys would win.
const Grammar* lookup(std::span<const NameEntry> table, std::string_view key)
{
    for (const auto& entry : table)
        if (entry.name == key)
            return entry.grammar;
    return nullptr;
}

// The last normal component, as a path library reads it: trailing "/" and "." components are
// passed over; a root or ".." has none.
std::string_view last_component(std::string_view path)
{
    // For "src/main.cpp/" the slash at 12 leaves an empty component, so the path shrinks to
    // "src/main.cpp" and the next round returns "main.cpp".
    while (!path.empty()) {
        const size_t slash = path.rfind('/');
        const std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // ".." ends the search with an empty name instead of falling back to the directory before
        // it.
        if (!component.empty() && component != ".")
            return component == ".." ? std::string_view() : component;
        if (slash == std::string_view::npos)
            return {};
        path = path.substr(0, slash);
    }
    return {};
}

} // namespace

const Grammar* grammar_for_path(std::string_view path)
{
    const std::string_view name = last_component(path);
    // The empty name covers an empty path, a root and "..".
    if (name.empty() || !is_utf8(name))
        return nullptr;
    // Whole names come first because "Makefile" has no extension to go by.
    if (const Grammar* grammar = lookup(kFileNames, name))
        return grammar;
    const size_t dot = name.rfind('.');
    // A leading dot marks no extension, so ".json" gets no grammar, while "a.json" does.
    if (dot == std::string_view::npos || dot == 0)
        return nullptr;
    // Cut at the last dot, so "data.tar.json" counts as "json"; a name that ends in a dot gives an
    // empty key, which is not in the table.
    std::string extension(name.substr(dot + 1));
    // Setting bit 0x20 turns an ASCII capital into its small letter, 0x43 "C" into 0x63 "c". Other
    // bytes stay as they are, so multi-byte characters are not damaged.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = char(c | 0x20);
    return lookup(kExtensions, extension);
}

} // namespace bt
