/*
 * Declares the grammar constants that the language sources define and grammar_selection.cpp hands
 * out by address. The extern declarations give the constants external linkage, so a defining
 * source has to include this header. A new language needs a declaration here, one definition, and
 * an entry in the selection tables before a path can lead to it.
 */
#pragma once

// Every language the highlighter knows, one constant grammar each.

#include "syntax_highlighting/rules/grammar.h"

namespace bt::grammars {

extern const Grammar kC;
extern const Grammar kCHeader;
extern const Grammar kCpp;
extern const Grammar kObjectiveC;
extern const Grammar kCSharp;
extern const Grammar kJava;
extern const Grammar kKotlin;
extern const Grammar kSwift;
extern const Grammar kGo;
extern const Grammar kRust;
extern const Grammar kDart;
extern const Grammar kJavaScript;
extern const Grammar kPhp;
extern const Grammar kPython;
extern const Grammar kRuby;
extern const Grammar kPerl;
extern const Grammar kLua;
extern const Grammar kShell;
extern const Grammar kPowerShell;
extern const Grammar kSql;
extern const Grammar kCss;
extern const Grammar kYaml;
extern const Grammar kMarkdown;
extern const Grammar kLatex;
extern const Grammar kFortran;
extern const Grammar kHaskell;
extern const Grammar kElixir;
extern const Grammar kErlang;
extern const Grammar kFourD;
extern const Grammar kPrg;
extern const Grammar kXml;
extern const Grammar kJson;
extern const Grammar kMakefile;

} // namespace bt::grammars
