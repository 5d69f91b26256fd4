#pragma once

// A grammar's automata, built on first use and kept for the life of the process.

#include "syntax_highlighting/rules/grammar.h"
#include "utils/aho_corasick.h"

#include <vector>

namespace bt {

class CompiledGrammar {
public:
    // Thread-safe; the result lives as long as the process.
    static const CompiledGrammar& of(const Grammar& grammar);

    const Grammar& grammar;
    std::vector<SyntaxTokenKind> keywordKinds; // by keyword pattern index
    Result<AhoCorasick> keywords;              // all keyword texts, in group order
    Result<AhoCorasick> opens;               // the range rules' openings, by rule index
    std::vector<Result<AhoCorasick>> closes; // per rule: its closing first, a line feed second

private:
    explicit CompiledGrammar(const Grammar& grammar);
};

} // namespace bt
